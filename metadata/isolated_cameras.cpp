/*
 * Reads a camera's maker, model and serial through RunIsolated, which is given a patience and a
 * cap of kMostAnswerBytes on the answer. The wrapped reader's identity travels back as three
 * escaped, tab-separated fields. An answer that does not arrive or does not parse becomes an empty
 * CameraIdentity. ReadEach does the same for many paths, at most m_atOnce at a time, and hands
 * each identity to `take` with its path's number.
 */
#include "isolated_cameras.h"

#include "isolated_call.h"
#include "journal_text.h"
#include "reading_process.h"
#include "split_fields.h"

#include <utility>

namespace stampwright {
namespace {

// Three tags of a few dozen bytes each, every byte escaped at worst.
constexpr std::size_t kMostAnswerBytes = 4096;

std::string ReadInCopy(CameraIdentityReader& reader, const std::string& path) {
    // The reading process is prepared before the wrapped reader opens the file.
    PrepareReadingProcess();
    return IdentityToWire(reader.Read(path));
}

CameraIdentity FromAnswer(const std::optional<std::string>& wire) {
    // A missing answer and a malformed one both become a default identity, so callers see no
    // difference between a failed read and a camera without tags.
    return wire ? IdentityFromWire(*wire).value_or(CameraIdentity{}) : CameraIdentity{};
}

} // namespace

std::string IdentityToWire(const CameraIdentity& identity) {
    // IdentityFromWire splits on tabs and unescapes each field, so the two must keep the same
    // field order and escaping.
    std::string wire;
    AppendEscaped(wire, identity.maker);
    wire.push_back('\t');
    AppendEscaped(wire, identity.model);
    wire.push_back('\t');
    AppendEscaped(wire, identity.serial);
    return wire;
}

std::optional<CameraIdentity> IdentityFromWire(std::string_view wire) {
    const std::vector<std::string_view> fields = SplitFields(wire, '\t');
    CameraIdentity identity;
    // Exactly three fields, each unescaping cleanly, or nothing: a wire with a single tab fails.
    if (fields.size() != 3 || !Unescape(fields[0], identity.maker) ||
        !Unescape(fields[1], identity.model) || !Unescape(fields[2], identity.serial))
        return std::nullopt;
    return identity;
}

IsolatedCameraReader::IsolatedCameraReader(std::unique_ptr<CameraIdentityReader> inner,
                                           std::chrono::milliseconds patience, std::size_t atOnce)
    : m_inner(std::move(inner)), m_patience(patience), m_atOnce(atOnce) {}

CameraIdentity IsolatedCameraReader::Read(const std::string& path) {
    // The lambda holds `path` and the wrapped reader by reference, which stay alive for the whole
    // call.
    return FromAnswer(
        RunIsolated([&] { return ReadInCopy(*m_inner, path); }, m_patience, kMostAnswerBytes));
}

void IsolatedCameraReader::ReadEach(const std::vector<std::string>& paths, const Take& take) {
    RunIsolatedEach(
        paths.size(), [&](std::size_t number) { return ReadInCopy(*m_inner, paths[number]); },
        [&](std::size_t number, std::optional<std::string> wire) {
            // `number` indexes `paths`, so the caller can place each identity beside its file.
            take(number, FromAnswer(wire));
        },
        m_atOnce, m_patience, kMostAnswerBytes);
}

} // namespace stampwright
