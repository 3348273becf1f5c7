#!/usr/bin/perl
# Writes the recording date into a raw H.264 stream as AVCHD cameras do: an SEI NAL unit of
# user data (UUID 17ee8c60-f84d-11d9-8cd6-0800200c9a66, "MDPM") with the date and time in BCD,
# placed before the first picture, after the parameter sets. The stream must hold no SEI of
# its own, which would come first and hide this one from exiftool.
# Usage: avchd_recording_date.pl IN.h264 OUT.h264 'YYYY-MM-DD HH:MM:SS' ZONE-HOURS
use strict;
use warnings;

my ($in, $out, $when, $zone) = @ARGV;
my ($year, $month, $day, $hour, $minute, $second) =
    $when =~ /^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)$/ or die "bad time: $when";
die "zone hours 0 to 12 east" unless $zone =~ /^\d+$/ && $zone <= 12;
open(my $fh, '<:raw', $in) or die "$in: $!";
my $stream = do { local $/; <$fh> };
close $fh;

# Two BCD digits per byte, as the camera writes them.
sub bcd { return pack('H*', join('', @_)) }

my $uuid = pack('H*', '17ee8c60f84d11d98cd60800200c9a66');
my $records = pack('C', 0x18) . pack('C', $zone << 1) . bcd($year, $month)
    . pack('C', 0x19) . bcd($day, $hour, $minute, $second);
my $payload = $uuid . 'MDPM' . pack('C', 2) . $records;
die "a zero pair would need emulation prevention" if $payload =~ /\0\0/;
# NAL header 0x06 (SEI), payload type 5 (unregistered user data), then the stop bit.
my $sei = "\0\0\0\x01\x06" . pack('C C', 5, length $payload) . $payload . "\x80";

# The first coded picture: nal_unit_type 5 (IDR) or 1.
$stream =~ /\0\0\x01[\x25\x45\x65\x21\x41\x61]/g or die "no picture in $in";
my $at = pos($stream) - 4;
$at-- if $at > 0 && substr($stream, $at - 1, 1) eq "\0";
substr($stream, $at, 0) = $sei;

open($fh, '>:raw', $out) or die "$out: $!";
print $fh $stream;
close $fh or die "$out: $!";
