#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "flows/dialog_events.h"
#include "flows/dialog_view.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

// The controls of the options page in their four groups: the proxy, the ignored versions,
// the updates folder and the preferred mirror. They show the values they are given and
// report the user's clicks and edits; what a click changes is decided behind DialogEvents.
// Values they are given are no edit of the user's and are not reported.
class OptionsPageWidget final : public QWidget {
    Q_OBJECT

  public:
    OptionsPageWidget(DialogEvents& events, QWidget* parent = nullptr);

    void SetCaptions(const OptionsCaptions& captions);
    OptionsValues Values() const;
    void SetValues(const OptionsValues& values);

    // The groups by their order on the page, for the tests and the screenshots.
    QGroupBox* ProxyGroup() const { return proxyGroup_; }
    QGroupBox* IgnoredGroup() const { return ignoredGroup_; }
    QGroupBox* FolderGroup() const { return folderGroup_; }
    QGroupBox* MirrorGroup() const { return mirrorGroup_; }

  private:
    void MakeProxyGroup();
    void MakeIgnoredGroup();
    void MakeFolderGroup();
    void MakeMirrorGroup();
    void SetMirrors(const std::vector<std::string>& names);
    void MarkMirror(int index);
    void FitHeight();
    void ReportEdit();

    DialogEvents& events_;

    QGroupBox* proxyGroup_ = nullptr;
    QCheckBox* useProxy_ = nullptr;
    QLabel* proxyIpCaption_ = nullptr;
    QLineEdit* proxyIp_ = nullptr;
    QLabel* proxyPortCaption_ = nullptr;
    QLineEdit* proxyPort_ = nullptr;
    QLabel* proxyLoginCaption_ = nullptr;
    QLineEdit* proxyLogin_ = nullptr;
    QLabel* proxyPassCaption_ = nullptr;
    QLineEdit* proxyPass_ = nullptr;

    QGroupBox* ignoredGroup_ = nullptr;
    QListWidget* ignoredList_ = nullptr;
    QPushButton* resetIgnored_ = nullptr;

    QGroupBox* folderGroup_ = nullptr;
    QLabel* folderSize_ = nullptr;
    QPushButton* clearFolder_ = nullptr;

    QGroupBox* mirrorGroup_ = nullptr;
    QScrollArea* mirrorBox_ = nullptr;
    QWidget* mirrorLines_ = nullptr;
    QVBoxLayout* mirrorLayout_ = nullptr;
    QButtonGroup* mirrorMarks_ = nullptr;
    std::vector<std::string> mirrorNames_;
};

}  // namespace corvane
