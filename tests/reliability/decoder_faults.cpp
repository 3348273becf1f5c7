/*
 * Builds files that claim far more than they hold: a JPEG with a giant frame, a TIFF raw whose
 * preview is such a JPEG or noise, a HEIC whose boxes claim 2 GB, and a movie made of giant JPEGs.
 * HostileAmongMatchedPhotos places each one in turn among a reference camera's photos, runs
 * stampwright-cli --match-clocks against a second, fast camera, and prints one report row. A row
 * passes only if the run exits 0, the fast camera's shift is still found, and the reference
 * folder's census is intact.
 */
#include "decoder_faults.h"

#include "census.h"
#include "file_fixture.h"
#include "made_event.h"
#include "made_sound.h"
#include "report_support.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace stampwright::reliability {
namespace {

void Put(const fs::path& path, const std::string& bytes) {
    // Binary mode, so the bytes land exactly as built.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, for bytes bytes: LittleEndian(8, 4) gives 08 00 00 00. With bytes of 2,
// anything above 16 bits is cut off.
std::string LittleEndian(std::uint32_t value, int bytes) {
    std::string text;
    for (int index = 0; index < bytes; ++index)
        text += static_cast<char>(value >> (8 * index) & 0xff);
    return text;
}

// A JPEG whose frame header claims 65,500 x 65,500 pixels, followed by noise.
std::string ClaimedGiantJpeg() {
    std::string jpeg = "\xFF\xD8\xFF\xC0";
    jpeg += std::string("\x00\x0B\x08\xFF\xDC\xFF\xDC\x01\x01\x11\x00", 11);
    jpeg += "\xFF\xDA";
    // i * 131 % 251 never exceeds 250, so no noise byte is 0xFF and no JPEG marker appears inside
    // it.
    for (int i = 0; i < 4096; ++i)
        jpeg += static_cast<char>(i * 131 % 251);
    return jpeg;
}

// A raw photo as cameras build them on TIFF, whose only picture is the JPEG preview its first
// directory points to.
std::string RawWithPreview(const std::string& preview) {
    // The little-endian TIFF header; its offset of 8 puts the first directory right after these 8
    // bytes.
    std::string tiff = "II*" + std::string(1, '\0') + LittleEndian(8, 4);
    // 8 header bytes, a 2-byte entry count, 2 entries of 12 bytes and a 4-byte next-directory
    // offset make 38: the first byte after the directory, where the preview is appended.
    const std::uint32_t previewAt = 8 + 2 + 2 * 12 + 4;
    tiff += LittleEndian(2, 2);
    // The JPEG preview's offset and length tags, each a single LONG (type 4). The length is the
    // preview's real size, so only the preview's own header can lie.
    tiff += LittleEndian(0x0201, 2) + LittleEndian(4, 2) + LittleEndian(1, 4) +
            LittleEndian(previewAt, 4);
    tiff += LittleEndian(0x0202, 2) + LittleEndian(4, 2) + LittleEndian(1, 4) +
            LittleEndian(static_cast<std::uint32_t>(preview.size()), 4);
    // A next-directory offset of 0 ends the chain after this one directory.
    tiff += LittleEndian(0, 4);
    return tiff + preview;
}

// A HEIC whose boxes claim 2 GB where there are a few bytes.
std::string HeicOfLies() {
    // The size of 0x18 is 24: a 4-byte size, "ftyp", the 4-byte brand "heic", a 4-byte minor
    // version and the two compatible brands.
    std::string heic =
        std::string("\x00\x00\x00\x18", 4) + "ftypheic" + std::string(4, '\0') + "mif1heic";
    // A meta box whose size field claims just under 2^31 bytes, while only 64 bytes follow.
    heic += std::string("\x7F\xFF\xFF\xF0", 4) + "meta" + std::string(64, '\x01');
    return heic;
}

// A movie whose every picture is a JPEG that claims 65,500 x 65,500 pixels.
std::string FilmOfGiants() {
    // The film is built in its own TempDir and returned as bytes, so that folder is gone before
    // the bytes are written among the photos.
    const testing::TempDir folder;
    testing::WriteFilm(folder / "film.mov", std::vector<std::string>(5, ClaimedGiantJpeg()), 640,
                       480, 0, testing::FilmPictures::Jpeg);
    return testing::ReadFile(folder / "film.mov");
}

struct HostileFile {
    const char* fault;
    const char* name;
    std::function<std::string()> bytes;
};

void HostileAmongMatchedPhotos(const HostileFile& hostile) {
    const testing::TempDir reference;
    const testing::TempDir fast;
    // Both cameras get the same moments, each seen through its own look, so the only difference
    // the tool can find between them is the clock shift.
    for (const auto& [folder, look] :
         {std::pair{&reference, testing::Reference()}, std::pair{&fast, testing::Fast()}}) {
        // Each photo is timed by its camera's clock, as a camera's card has it.
        for (const TimedFile& file :
             testing::MakeCamera(*folder, "photo", look, testing::Moments(0, 4)).files)
            testing::SetModified(file.path, file.time);
    }
    // Only the reference folder gets the hostile file. Both censuses are taken over that folder
    // alone, so the row checks that the file, and its neighbours, survive unchanged.
    Put(reference.Path() / hostile.name, hostile.bytes());
    const Census before = TakeCensus(reference.Path());
    const auto start = std::chrono::steady_clock::now();
    const Scratch here;
    // Single quotes keep the folder paths whole for the shell; the temporary folder paths are
    // assumed to contain no quote.
    const CliRun run = RunCli(
        here.Path(),
        "--match-clocks '" + reference.Path().string() + "' '" + fast.Path().string() + "'", "");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const Census after = TakeCensus(reference.Path());
    const bool found = Contains(run.report, "-0:02:17");
    // The timing only goes into the row's text. A slow run still passes if its exit status is 0,
    // the shift is found and the census is intact.
    Print({hostile.fault,
           std::string(hostile.name) + " among 5 photos of the reference camera; " +
               "stampwright-cli --match-clocks with a camera 2 min 17 s fast",
           before.files, after.files, after.IntactAgainst(before),
           "exit " + std::to_string(run.status) + " after " + std::to_string(seconds.count()) +
               " s; " + (found ? "the fast camera found at -0:02:17" : "the shift not found")},
          run.status == 0 && found && after.IntactAgainst(before));
}

} // namespace

void ReportDecoderFaults() {
    // Lambdas wrap the generators that need an argument, so every row holds a function that takes
    // none.
    const HostileFile files[] = {
        {"HEIC photo whose boxes lie", "IMG_0001.HEIC", HeicOfLies},
        {"raw photo whose preview claims 65,500 x 65,500 pixels", "DSC_0001.NEF",
         [] { return RawWithPreview(ClaimedGiantJpeg()); }},
        {"raw photo whose preview is noise", "DSC_0002.DNG",
         [] { return RawWithPreview(std::string(8192, '\x5A')); }},
        {"JPEG photo that claims 65,500 x 65,500 pixels", "DSC_0003.JPG", ClaimedGiantJpeg},
        {"movie whose pictures claim 65,500 x 65,500 pixels", "MVI_0004.MOV", FilmOfGiants},
    };
    // Each file gets its own pair of fresh folders, so no hostile file can affect another's row.
    for (const HostileFile& file : files)
        HostileAmongMatchedPhotos(file);
}

} // namespace stampwright::reliability
