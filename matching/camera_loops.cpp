/*
 * Turns the pairwise clock answers into one answer per camera against camera 0, using every other
 * camera as a go-between. PairAnswers keeps the answers in a flat grid of cameras × cameras, and
 * only the entries whose first index is smaller are read. For each camera, RoutesTo adds up the
 * two legs of each loop through a third camera. A known direct shift is then checked against those
 * routes. A contradictory direct answer is passed on unchanged, and a merely missing one is filled
 * in from the routes.
 */
#include "camera_loops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace stampwright {

PairAnswers::PairAnswers(int cameras)
    : m_cameras(cameras), m_answers(static_cast<std::size_t>(cameras * cameras)) {}

ClockAnswer& PairAnswers::At(int first, int second) {
    // Row-major: with 4 cameras, At(1, 3) is element 1 * 4 + 3 = 7.
    return m_answers[static_cast<std::size_t>(first * m_cameras + second)];
}

const ClockAnswer& PairAnswers::At(int first, int second) const {
    return m_answers[static_cast<std::size_t>(first * m_cameras + second)];
}

namespace {

// The clocks resolve whole seconds, so two routes a second apart still agree.
constexpr double kLeastTolerance = 1;

// Camera `first`'s time minus camera `second`'s, from whichever way round the pair was asked.
std::optional<ClockAnswer> Known(const PairAnswers& pairs, int first, int second) {
    // Only the entry with the smaller index first is read. Asked the other way round, both shifts
    // are negated: if At(1, 2) holds 5, Known(2, 1) gives -5. Width, moments and the rest are
    // copied as they stand.
    const bool inOrder = first < second;
    const ClockAnswer& answer = inOrder ? pairs.At(first, second) : pairs.At(second, first);
    // An unknown leg gives no route, so a route needs both of its legs known.
    if (!answer.shift) {
        return std::nullopt;
    }
    ClockAnswer known = answer;
    if (!inOrder) {
        known.exactShift = -answer.exactShift;
        known.shift = -*answer.shift;
    }
    return known;
}

// The reference to `camera` through `between`: both legs added, as weak as the weaker leg and
// as wide as both together.
struct Route {
    int between = 0;
    double shift = 0;
    double width = 0;
    int moments = 0;
};

std::vector<Route> RoutesTo(const PairAnswers& pairs, int camera) {
    std::vector<Route> routes;
    // Camera 0 is the reference itself, so go-betweens start at 1. The legs chain: (0 − between) +
    // (between − camera) = 0 − camera. For example, legs of 10.2 and −3.4 give a route of 6.8.
    for (int between = 1; between < pairs.Cameras(); ++between) {
        if (between == camera) {
            continue;
        }
        const auto first = Known(pairs, 0, between);
        const auto second = Known(pairs, between, camera);
        if (first && second) {
            routes.push_back({between, first->exactShift + second->exactShift,
                              first->width + second->width,
                              std::min(first->moments, second->moments)});
        }
    }
    return routes;
}

ClockAnswer CheckedDirect(const ClockAnswer& direct, const std::vector<Route>& routes,
                          const std::vector<std::string>& names, int camera) {
    // Only the direct answer's width sets the tolerance, never below 1 s. With a direct shift of
    // 8.5 at width 0.3 and a route at 6.8, they lie 1.7 apart, which is more than 1, so the answer
    // becomes unknown and contradictory. The first such route decides.
    const double tolerance = std::max(direct.width, kLeastTolerance);
    for (const Route& route : routes) {
        const double apart = std::fabs(route.shift - direct.exactShift);
        if (apart > tolerance) {
            return UnknownAnswer("the loop " + names[0] + " to " + names[route.between] + " to " +
                                     names[camera] + " disagrees by " + SecondsText(apart),
                                 true);
        }
    }
    return direct;
}

ClockAnswer AnswerThroughRoutes(const ClockAnswer& direct, std::vector<Route> routes,
                                const std::vector<std::string>& names) {
    // Width is rounded as in AnswerFromVotes: 5.4 is kept and 5.6 rounds to 6 and is dropped. With
    // no route left, the direct answer comes back with its own reason.
    std::erase_if(routes,
                  [](const Route& route) { return std::lround(route.width) > kWidestSpread; });
    if (routes.empty()) {
        return direct;
    }
    // The strongest route is the one with the most moments; on a tie, the earliest go-between
    // wins. Each other route must lie within the wider of the two widths, and at least 1 s, of it.
    const auto strongest =
        std::max_element(routes.begin(), routes.end(),
                         [](const Route& a, const Route& b) { return a.moments < b.moments; });
    for (const Route& route : routes) {
        const double apart = std::fabs(route.shift - strongest->shift);
        if (apart > std::max({route.width, strongest->width, kLeastTolerance})) {
            return UnknownAnswer("the routes through " + names[strongest->between] + " and " +
                                     names[route.between] + " disagree by " + SecondsText(apart),
                                 true);
        }
    }
    // The evidence stays empty here.
    return RoundedAnswer(strongest->shift, strongest->width, strongest->moments);
}

} // namespace

std::vector<ClockAnswer> AnswersThroughLoops(const PairAnswers& pairs,
                                             const std::vector<std::string>& names) {
    std::vector<ClockAnswer> answers;
    // Camera k's answer lands at index k − 1.
    for (int camera = 1; camera < pairs.Cameras(); ++camera) {
        const ClockAnswer& direct = pairs.At(0, camera);
        std::vector<Route> routes = RoutesTo(pairs, camera);
        if (direct.shift) {
            answers.push_back(CheckedDirect(direct, routes, names, camera));
        } else if (direct.contradictory) {
            answers.push_back(direct);
        } else {
            answers.push_back(AnswerThroughRoutes(direct, std::move(routes), names));
        }
    }
    return answers;
}

} // namespace stampwright
