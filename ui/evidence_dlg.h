#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QLabel;
class QPushButton;

namespace stampwright {

// "Evidence for CAMERA": the moments behind a camera's time change, one at a time, each a
// picture of the reference camera's photo on the left and this camera's on the right with
// their file names and recorded times under them, scaled to fit the window.
class CEvidenceDlg : public QDialog {
    Q_OBJECT

public:
    CEvidenceDlg(const QString& camera, const QStringList& pictures, QWidget* owner = nullptr);

    void ShowMoment(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitPicture();

    QStringList m_pictures;
    int m_index = 0;
    QPixmap m_picture;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_momentLabel = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    bool m_placed = false;
};

} // namespace stampwright
