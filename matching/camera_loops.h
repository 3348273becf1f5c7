#pragma once

#include "clock_answer.h"

#include <string>
#include <vector>

namespace stampwright {

// What every pair of cameras says about their clocks: At(i, j) for i < j is camera i's time
// minus camera j's time for the same moment, as far as their own moments tell.
class PairAnswers {
public:
    explicit PairAnswers(int cameras);
    int Cameras() const { return m_cameras; }
    ClockAnswer& At(int first, int second);
    const ClockAnswer& At(int first, int second) const;

private:
    int m_cameras;
    std::vector<ClockAnswer> m_answers;
};

// One answer per camera after the first (the reference), with every other camera as a
// go-between: a camera without enough moments in common with the reference takes its shift
// through another camera that has both; a direct shift that a loop through another camera
// contradicts by more than its spread (at least the clocks' whole second) is unknown with the
// reason. `names` names the cameras in the reasons.
std::vector<ClockAnswer> AnswersThroughLoops(const PairAnswers& pairs,
                                             const std::vector<std::string>& names);

} // namespace stampwright
