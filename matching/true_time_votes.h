#pragma once

#include "clock_votes.h"
#include "time_stamp.h"
#include "true_time.h"

#include <functional>
#include <vector>

namespace stampwright {

// The offset east of UTC, in seconds, that a zone's rules give at an instant.
using ZoneAt = std::function<int(TimeValue)>;

// The zone this program runs in (TZ), with the rules of that instant.
int LocalZoneAt(TimeValue instant);

// What one camera's files say about its clock against true local time, the local time of the
// place each shot was taken.
struct CameraTrueTime {
    // True local time minus the camera's clock: the --shift that puts its files on true time.
    ClockAnswer answer;
    std::vector<double> peakShifts; // each file's shift behind the answer's peak
    int gpsPhotos = 0;              // the files behind the peak, by where their time came from
    int phoneMovies = 0;
    int files = 0; // every file that tells true time, in the peak or not
};

// Each file votes for true local time minus its wall clock: its UTC time plus the zone of the
// shot minus the camera's clock. A file that names no zone takes the zone of the same camera's
// file nearest in time that does (a phone's movies carry theirs), else the zone this program
// runs in at that instant, `zoneAt`: the zone the user renames in. The votes' peak is the
// answer, as weak or contradicting votes make any other answer unknown.
CameraTrueTime TrueTimeOfCamera(const std::vector<TrueTimeReading>& readings,
                                const ZoneAt& zoneAt = LocalZoneAt);

// Where both cameras know their clocks against true time, each file behind either peak also
// votes for `first`'s time minus `second`'s, as strongly as a clearly matched pair of photos.
void AddTrueTimeVotes(std::vector<ClockVote>& votes, const CameraTrueTime& first,
                      const CameraTrueTime& second);

} // namespace stampwright
