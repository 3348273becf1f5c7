/*
 * Turns a photo of a clock into a time change. The dialog shows the photo, the photo's own time
 * and an editor for the time the clock showed. Every edit runs Shift(), which passes the edited
 * time and m_photoTime to ShiftFromClock, and ShowShift puts the result into a label and enables
 * or disables OK. The caller reads Shift() again after the dialog closes, so the day limit applies
 * there as well as on screen.
 */
#include "clock_photo_dlg.h"

#include "clock_shift.h"
#include "placement.h"
#include "time_change.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace stampwright {
namespace {

// Shared by the photo's time label and the clock editor, so both show the time to the second in
// the same layout.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// A null picture gets a sentence in place of a pixmap, so the dialog still opens for a file that
// could not be decoded; the label belongs to `owner`.
QLabel* PictureLabel(const QImage& picture, QWidget* owner) {
    auto* label = new QLabel(owner);
    label->setObjectName(QStringLiteral("pictureLabel"));
    label->setAlignment(Qt::AlignCenter);
    if (picture.isNull())
        label->setText(QStringLiteral("No picture can be shown for this file."));
    else
        label->setPixmap(QPixmap::fromImage(picture));
    return label;
}

} // namespace

// The direction word comes first, then the parts SplitOffset gives. Minutes and seconds are padded
// to two digits and hours are not: 0 days, 0 hours, 2 minutes and 10 seconds read as "Add 0 days
// 0:02:10".
QString DescribeShift(std::int32_t shift) {
    const TimeChangeFields fields = SplitOffset(shift);
    return QString::asprintf("%s %d days %d:%02d:%02d",
                             fields.direction == kSubtract ? "Subtract" : "Add", fields.days,
                             fields.hours, fields.minutes, fields.seconds);
}

CClockPhotoDlg::CClockPhotoDlg(const QImage& picture, TimeValue photoTime, bool recorded,
                               QWidget* owner)
    : QDialog(owner), m_photoTime(photoTime) {
    setWindowTitle(QStringLiteral("Time Change from a Clock Photo"));
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the picture any room the layout has spare.
    layout->addWidget(PictureLabel(picture, this), 1);

    const QDateTime photo = QDateTime::fromSecsSinceEpoch(photoTime);
    auto* photoTimeLabel =
        new QLabel((recorded ? QStringLiteral("Recorded: ") : QStringLiteral("Modified: ")) +
                       photo.toString(QLatin1String(kTimeFormat)),
                   this);
    photoTimeLabel->setObjectName(QStringLiteral("photoTimeLabel"));
    layout->addWidget(photoTimeLabel);

    auto* form = new QFormLayout;
    // The editor starts at the photo's own time, and the first ShowShift call at the end of the
    // constructor describes the shift for that value.
    m_clockEdit = new QDateTimeEdit(photo, this);
    m_clockEdit->setObjectName(QStringLiteral("clockEdit"));
    m_clockEdit->setDisplayFormat(QLatin1String(kTimeFormat));
    m_clockEdit->setAccessibleName(QStringLiteral("The clock showed:"));
    form->addRow(QStringLiteral("The clock &showed:"), m_clockEdit);
    layout->addLayout(form);

    m_shiftLabel = new QLabel(this);
    m_shiftLabel->setObjectName(QStringLiteral("shiftLabel"));
    layout->addWidget(m_shiftLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // The dialog takes the size of its content, the picture included, and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Changing the signal's value is what triggers a recomputation, so ShowShift is also called
    // once directly for the starting value.
    connect(m_clockEdit, &QDateTimeEdit::dateTimeChanged, this, &CClockPhotoDlg::ShowShift);
    ShowShift();
    m_clockEdit->setFocus();
}

std::optional<std::int32_t> CClockPhotoDlg::Shift() const {
    const QDateTime shown = m_clockEdit->dateTime();
    const RecordedTime clock{shown.date().year(),
                             shown.date().month(),
                             shown.date().day(),
                             shown.time().hour(),
                             shown.time().minute(),
                             shown.time().second(),
                             false};
    // Empty when ShiftFromClock gives no shift; the day limit below can empty it as well.
    const std::optional<std::int32_t> shift = ShiftFromClock(m_photoTime, clock);
    // The Days box takes no more than this.
    if (shift && SplitOffset(*shift).days > kMaxDays)
        return std::nullopt;
    return shift;
}

void CClockPhotoDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred after the base class has shown the dialog, on every show.
    CentreWindow(*this);
}

void CClockPhotoDlg::ShowShift() {
    const std::optional<std::int32_t> shift = Shift();
    m_shiftLabel->setText(shift ? DescribeShift(*shift)
                                : QStringLiteral("The clock and the photo are too far apart."));
    // With OK disabled while Shift() is empty, the dialog cannot be accepted through that button
    // without a time change.
    m_okButton->setEnabled(shift.has_value());
}

} // namespace stampwright
