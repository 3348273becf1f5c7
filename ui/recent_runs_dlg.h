#pragma once

#include "run_services.h"

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace stampwright {

// The runs recorded for undo, newest first, and taking one of them back: a run with nothing
// left to take back cannot be chosen.
class CRecentRunsDlg : public QDialog {
    Q_OBJECT

public:
    CRecentRunsDlg(const RunServices& services, RefreshTiming& timing, QWidget* owner = nullptr);

    void TakeBackChosenRun();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    void ChoiceChanged();

    RunServices m_services;
    RefreshTiming& m_timing;
    QTreeWidget* m_runList = nullptr;
    QPushButton* m_takeBackButton = nullptr;
    bool m_placed = false;
};

} // namespace stampwright
