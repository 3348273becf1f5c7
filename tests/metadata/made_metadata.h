#pragma once

#include "time_stamp.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stampwright::testing {

// The smallest JPEG exiv2 writes tags into: no picture, only its start and end.
std::string EmptyJpeg();

// Writes each tag, "Exif.GPSInfo.GPSTimeStamp" = "12/1 0/1 15/1" for example, into the photo
// at `path` through exiv2, which reads each text as the tag's own type.
void WriteExifTags(const std::string& path,
                   const std::vector<std::pair<std::string, std::string>>& tags);

// Calendar fields of an instant as tags write them, by strftime's `format`, read in UTC.
std::string Fields(TimeValue instant, const char* format);

// A photo taken at the true instant `shot` by a camera whose clock showed true local time in
// `zone` plus `clockError`, with GPS time and, where given, the zone written in it; made as an
// empty JPEG where `path` is no file yet.
void GpsPhoto(const std::string& path, TimeValue shot, TimeValue zone, TimeValue clockError,
              const std::string& writtenZone);

// The same for XMP tags, "Xmp.xmp.CreateDate" = "2008-07-12T15:28:02+02:00" for example.
void WriteXmpTags(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& tags);

// Puts `jpeg` into the photo at `path` as its EXIF thumbnail, through exiv2.
void WriteThumbnail(const std::string& path, const std::string& jpeg);

// Every EXIF, XMP and IPTC tag exiv2 reads in the photo at `path`, by key, as text.
std::map<std::string, std::string> ReadTags(const std::string& path);

// A QuickTime movie header as a phone writes it: its creation date key (`creationDate`, the
// wall clock with its zone) and the movie header's time, `headerUtc`.
std::string PhoneMovie(const std::string& creationDate, TimeValue headerUtc);

// A QuickTime movie header with Apple's keyed metadata, {"com.apple.quicktime.make", "Apple"}
// for example.
using MovieKeys = std::vector<std::pair<std::string, std::string>>;
std::string KeyedMovie(const MovieKeys& keys, TimeValue headerUtc);

// An MP4 movie header whose user data names the maker and the model, as cameras and many
// phones write them.
std::string CameraMovie(const std::string& maker, const std::string& model, TimeValue headerUtc);

} // namespace stampwright::testing
