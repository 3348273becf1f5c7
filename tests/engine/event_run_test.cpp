#include "event_run.h"
#include "file_fixture.h"
#include "posix_file_system.h"
#include "recorded_runs.h"
#include "report_lines.h"
#include "results_header.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using testing::ScopedTimeZone;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

const TimeValue kNow = Utc(2026, 12, 12, 14, 30, 0);

// Shooting times by path; a path it does not know records none.
class KnownTimes : public RecordedTimeReader {
public:
    explicit KnownTimes(std::map<std::string, RecordedTime> times) : m_times(std::move(times)) {}
    std::optional<RecordedTime> Read(const std::string& path) override {
        const auto found = m_times.find(path);
        return found == m_times.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, RecordedTime> m_times;
};

class EventRunTest : public ::testing::Test {
protected:
    EventRunTest()
        : m_anna1(m_anna / "IMG_0001.JPG"), m_anna2(m_anna / "IMG_0002.JPG"),
          m_ben(m_benFolder / "DSC_0007.JPG"), m_phone(m_phoneFolder / "IMG_5000.HEIC"),
          m_times({{m_anna1, {2024, 6, 1, 14, 0, 0}}, {m_ben, {2024, 6, 1, 14, 4, 2}}}) {
        WriteFile(m_anna1, "a1", Utc(2030, 1, 1, 0, 0, 0));
        WriteFile(m_anna2, "a2", Utc(2024, 6, 1, 14, 1, 0)); // records no shooting time
        WriteFile(m_ben, "b", Utc(2030, 1, 1, 0, 0, 0));
    }

    // Anna's camera, the reference; Ben's, 4 min 2 s fast; a phone whose file is gone.
    std::vector<EventCameraRun> Cameras() const {
        return {{"Anna", {m_anna1, m_anna2}, 0, "AB"},
                {"Ben (SONY ILCE-7M3)", {m_ben}, -242, "BB"},
                {"Phone (Apple iPhone 13)", {m_phone}, 3, "CC"}};
    }

    EventOutcome Run(const std::string& journals, ReportText& report) {
        std::size_t calls = 0;
        const EventOutcome outcome =
            RunEvent(Cameras(), {m_fileSystem, &m_times, false, journals, kNow}, report,
                     [&](ReportText&) { ++calls; });
        EXPECT_EQ(calls, 4u);
        return outcome;
    }

    static std::string Header() {
        ReportText header;
        AppendResultsHeader(header, RunMode::RenameNow, kNow);
        return header;
    }

    ScopedTimeZone m_utc{"UTC0"};
    TempDir m_anna;
    TempDir m_benFolder;
    TempDir m_phoneFolder;
    TempDir m_journals;
    std::string m_anna1, m_anna2, m_ben, m_phone;
    KnownTimes m_times;
    PosixFileSystem m_fileSystem;
};

// Each camera's part of the one report opens as a run of its own would, then names the
// camera, its time change and initials; each file is named by its shooting time (or its
// modification time, which the report says) with its camera's change and initials.
TEST_F(EventRunTest, OneReportWithEachCamerasPartAndOneRunTakenBackWhole) {
    ReportText report;
    const EventOutcome outcome = Run(m_journals.Path(), report);
    EXPECT_EQ(outcome.renamed, 3u);
    EXPECT_EQ(outcome.notDone, 1u);

    ReportText expected = Header() + "REM Camera: Anna, time change +0:00:00, initials AB\r\n\r\n";
    AppendRenamedLine(expected, m_anna1, "20240601_140000_AB_0001.JPG");
    AppendNoShotTimeLine(expected, m_anna2);
    AppendRenamedLine(expected, m_anna2, "20240601_140100_AB_0002.JPG");
    expected +=
        Header() + "REM Camera: Ben (SONY ILCE-7M3), time change -0:04:02, initials BB\r\n\r\n";
    AppendRenamedLine(expected, m_ben, "20240601_140000_BB_0007.JPG");
    expected +=
        Header() + "REM Camera: Phone (Apple iPhone 13), time change +0:00:03, initials CC\r\n\r\n";
    AppendSkippingLine(expected, m_phone);
    EXPECT_EQ(report, expected);
    EXPECT_EQ(m_anna.Names(), (std::vector<std::string>{"20240601_140000_AB_0001.JPG",
                                                        "20240601_140100_AB_0002.JPG"}));

    const std::vector<RunSummary> runs = RecordedRuns(m_journals.Path());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(RunWhat(runs[0]), "renamed 3 files of 2 cameras");
    ReportText takeBack;
    EXPECT_EQ(TakeBackRecordedRun(m_journals.Path(), runs[0].id, m_fileSystem, takeBack).status,
              TakeBackStatus::Done)
        << takeBack;
    EXPECT_EQ(m_anna.Names(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(m_benFolder.Names(), (std::vector<std::string>{"DSC_0007.JPG"}));
}

// Without a journal the run goes on, and its report says so once, where a run of its own
// would: after the first identification lines.
TEST_F(EventRunTest, AJournalThatCannotBeWrittenIsSaidOnce) {
    WriteFile(m_journals / "file", "", 0);
    ReportText report;
    const EventOutcome outcome = Run(m_journals / "file", report);
    EXPECT_EQ(outcome.renamed, 3u);
    const std::string header = Header();
    ASSERT_EQ(report.rfind(header, 0), 0u);
    EXPECT_EQ(report.find("REM This run cannot be undone"), header.size()) << report;
    EXPECT_EQ(report.find("cannot be undone", header.size() + 30), std::string::npos) << report;
    EXPECT_EQ(m_benFolder.Names(), (std::vector<std::string>{"20240601_140000_BB_0007.JPG"}));
}

// Stepped one file at a time, as a window runs it; a run stopped part-way is recorded up to
// there and taken back like any other.
TEST_F(EventRunTest, ARunStoppedPartWayIsTakenBack) {
    {
        EventRun run(Cameras(), {m_fileSystem, &m_times, false, m_journals.Path(), kNow});
        EXPECT_EQ(run.Total(), 4u);
        ReportText report;
        run.Step(report);
        run.Step(report);
        EXPECT_EQ(run.Done(), 2u);
        EXPECT_FALSE(run.Finished());
        EXPECT_EQ(report.find("REM Camera: Ben"), std::string::npos);
    }
    const std::vector<RunSummary> runs = RecordedRuns(m_journals.Path());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(RunWhat(runs[0]), "renamed 2 files of 1 camera");
    EXPECT_EQ(m_benFolder.Names(), (std::vector<std::string>{"DSC_0007.JPG"}));
    ReportText takeBack;
    EXPECT_EQ(TakeBackRecordedRun(m_journals.Path(), runs[0].id, m_fileSystem, takeBack).status,
              TakeBackStatus::Done);
    EXPECT_EQ(m_anna.Names(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"}));
}

} // namespace
} // namespace stampwright
