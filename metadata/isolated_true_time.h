#pragma once

#include "true_time.h"

#include <chrono>
#include <memory>

namespace stampwright {

// Reads each file's true time in a forked copy of this process, so that a hostile file which
// makes a metadata library crash, loop or swallow memory costs that file's reading and
// nothing else: a copy that does not answer within `patience` is killed.
class IsolatedTrueTimeReader : public TrueTimeReader {
public:
    explicit IsolatedTrueTimeReader(std::unique_ptr<TrueTimeReader> inner,
                                    std::chrono::milliseconds patience = std::chrono::seconds(10));
    std::optional<TrueTimeReading> Read(const std::string& path) override;

private:
    std::unique_ptr<TrueTimeReader> m_inner;
    std::chrono::milliseconds m_patience;
};

} // namespace stampwright
