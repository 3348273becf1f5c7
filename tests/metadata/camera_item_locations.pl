#!/usr/bin/perl
# Rewrites the item location box of a HEIC file written by libheif (version 1 in libheif 1.15,
# version 0 in later ones, with a 4-byte base offset per item) the way cameras write it (no base
# offset, one extent per item), which is the only layout exiv2 0.27.6 reads; the picture and
# every tag stay as they are.
# Usage: camera_item_locations.pl IN.heic OUT.heic
use strict;
use warnings;

my ($in, $out) = @ARGV;
open(my $fh, '<:raw', $in) or die "$in: $!";
my $data = do { local $/; <$fh> };
close $fh;

# The first box of TYPE between START and END: (position, size).
sub find_box {
    my ($type, $start, $end) = @_;
    for (my $at = $start; $at + 8 <= $end;) {
        my ($size, $name) = unpack('N a4', substr($data, $at, 8));
        return ($at, $size) if $name eq $type;
        die "box of size 0 at $at" if $size == 0;
        $at += $size;
    }
    die "no $type box";
}

my ($meta, $meta_size) = find_box('meta', 0, length $data);
my ($iloc, $iloc_size) = find_box('iloc', $meta + 12, $meta + $meta_size);
my ($version, $sizes, $count) = unpack('C x3 n n', substr($data, $iloc + 8, 8));
die "not libheif's layout" unless $version <= 1 && $sizes == 0x4440;
# Version 1 gives each item a construction method, version 0 does not.
my $method_size = 2 * $version;

my $shrink = 4 * $count;
my $box = pack('N a4 C x3 n n', $iloc_size - $shrink, 'iloc', $version, 0x4400, $count);
my $at = $iloc + 16;
for (1 .. $count) {
    my $id = unpack('n', substr($data, $at, 2));
    my $method = $version ? unpack('n', substr($data, $at + 2, 2)) : 0;
    my ($reference, $base, $extents) = unpack('n N n', substr($data, $at + 2 + $method_size, 8));
    die "item $id has $extents extents" unless $extents == 1;
    my ($offset, $length) = unpack('N N', substr($data, $at + 10 + $method_size, 8));
    # Offsets into the file move with the shorter box; offsets into the item data box do not.
    my $moved = ($method & 0xf) == 0 ? $shrink : 0;
    $box .= pack('n', $id) . ($version ? pack('n', $method) : '') .
        pack('n n N N', $reference, 1, $base + $offset - $moved, $length);
    $at += 18 + $method_size;
}
die "iloc box is not as long as its items" unless $at == $iloc + $iloc_size;
substr($data, $iloc, $iloc_size) = $box;
substr($data, $meta, 4) = pack('N', $meta_size - $shrink);

open($fh, '>:raw', $out) or die "$out: $!";
print $fh $data;
close $fh or die "$out: $!";
