#pragma once

#include "true_time.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace stampwright {

// Reads each file's true time in forked copies of this process, `atOnce` of them when many
// files are read, so that a hostile file which makes a metadata library crash, loop or swallow
// memory costs that file's reading and nothing else: a copy that does not answer within
// `patience` is killed.
class IsolatedTrueTimeReader : public TrueTimeReader {
public:
    explicit IsolatedTrueTimeReader(std::unique_ptr<TrueTimeReader> inner,
                                    std::chrono::milliseconds patience = std::chrono::seconds(10),
                                    std::size_t atOnce = 1);
    std::optional<TrueTimeReading> Read(const std::string& path) override;
    void ReadEach(const std::vector<std::string>& paths, const Take& take) override;

private:
    std::string ReadInCopy(const std::string& path);

    std::unique_ptr<TrueTimeReader> m_inner;
    std::chrono::milliseconds m_patience;
    std::size_t m_atOnce;
};

} // namespace stampwright
