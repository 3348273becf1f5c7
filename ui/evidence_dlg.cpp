/*
 * Shows a list of picture files one at a time in a dialog, with Previous and Next stepping through
 * them. ShowMoment loads the chosen file into m_picture and updates the counter and buttons;
 * FitPicture scales that stored pixmap to the label's current size, and resizeEvent calls it again
 * so the picture follows the window.
 */
#include "evidence_dlg.h"

#include "dialog_units.h"
#include "placement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace stampwright {

CEvidenceDlg::CEvidenceDlg(const QString& camera, const QStringList& pictures, QWidget* owner)
    : QDialog(owner), m_pictures(pictures) {
    setWindowTitle(QStringLiteral("Evidence for %1").arg(camera));
    auto* layout = new QVBoxLayout(this);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setMinimumSize(DluSize(BaseUnitsOf(font()), 400, 200));
    // Ignored lets the label shrink below the pixmap it shows; otherwise each scaled picture would
    // keep the window from getting smaller.
    m_pictureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_pictureLabel, 1);
    m_momentLabel = new QLabel(this);
    m_momentLabel->setObjectName(QStringLiteral("momentLabel"));
    m_momentLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_momentLabel);

    auto* buttons = new QDialogButtonBox(this);
    m_previousButton =
        buttons->addButton(QStringLiteral("&Previous"), QDialogButtonBox::ActionRole);
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_nextButton = buttons->addButton(QStringLiteral("&Next"), QDialogButtonBox::ActionRole);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(buttons);
    connect(m_previousButton, &QPushButton::clicked, this, [this] { ShowMoment(m_index - 1); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { ShowMoment(m_index + 1); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowMoment(0);
}

void CEvidenceDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred only on the first showing, so later showings keep wherever the window was moved.
    if (m_placed)
        return;
    m_placed = true;
    CentreWindow(*this);
}

void CEvidenceDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitPicture();
}

void CEvidenceDlg::ShowMoment(int index) {
    // Out-of-range indexes are ignored, so Previous at the first moment changes nothing.
    if (index < 0 || index >= m_pictures.size())
        return;
    m_index = index;
    m_picture = QPixmap(m_pictures[index]);
    m_pictureLabel->setAccessibleName(QStringLiteral("Moment %1").arg(index + 1));
    // An unreadable file leaves its path as text in the label, and FitPicture then sets no pixmap
    // over it.
    if (m_picture.isNull())
        m_pictureLabel->setText(
            QStringLiteral("The picture %1 cannot be shown.").arg(m_pictures[index]));
    m_momentLabel->setText(QStringLiteral("Moment %1 of %2").arg(index + 1).arg(m_pictures.size()));
    m_previousButton->setEnabled(index > 0);
    // With 3 pictures at index 2, the line reads "Moment 3 of 3" and Next is disabled, since 3 < 3
    // fails.
    m_nextButton->setEnabled(index + 1 < m_pictures.size());
    FitPicture();
}

void CEvidenceDlg::FitPicture() {
    if (m_picture.isNull())
        return;
    // Scaled each time from the loaded picture, never from the last scaled one, so repeated
    // resizing loses no detail.
    m_pictureLabel->setPixmap(
        m_picture.scaled(m_pictureLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace stampwright
