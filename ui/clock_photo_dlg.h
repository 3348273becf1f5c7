#pragma once

#include "time_stamp.h"

#include <QDialog>
#include <cstdint>
#include <optional>

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace stampwright {

// Works out a camera's time change from its photo of a clock: the photo, large enough to
// read the clock's seconds, the photo's own time, and a box for the time the clock showed.
class CClockPhotoDlg : public QDialog {
    Q_OBJECT

public:
    // `recorded` says whether `photoTime` is the shooting time recorded in the file or its
    // modification time. A null picture is said to be missing.
    CClockPhotoDlg(const QImage& picture, TimeValue photoTime, bool recorded,
                   QWidget* owner = nullptr);

    // Nothing while the clock's time lies further from the photo's than a time change reaches.
    std::optional<std::int32_t> Shift() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowShift();

    TimeValue m_photoTime;
    QDateTimeEdit* m_clockEdit = nullptr;
    QLabel* m_shiftLabel = nullptr;
    QPushButton* m_okButton = nullptr;
};

// "Add 0 days 0:02:10", "Subtract 8958 days 15:30:07": a time change in the window's words.
QString DescribeShift(std::int32_t shift);

} // namespace stampwright
