#pragma once
#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QTextBrowser;

// The program's help. There is no separate help viewer on this system: a
// topic asked for by a Help button, the help menu or the About box opens a
// small window of the program's own that shows the topic's text, kept in
// the table of HelpWindow.cpp. The window does not block: it stays open
// beside the dialog that asked for it and closes with it.

// Opens (or brings forward) the help window of Owner's window at Topic.
// A topic without a text shows a line that says so.
void OpenHelp(QWidget *Owner, const QString &Topic);

// The title and text of a topic; false (and a "no text" note) for a topic
// the table does not hold.
bool HelpTopicText(const QString &Topic, QString &Title, QString &Text);

// Every topic the table holds, in table order.
QStringList HelpTopics();

class tHelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit tHelpWindow(QWidget *Owner);
    void ShowTopic(const QString &Topic);
    // The topic shown now.
    const QString &Topic() const { return topic_; }

private:
    QString topic_;
    QLabel *title_ = nullptr;
    QTextBrowser *text_ = nullptr;
};

// Where a help window goes: the top-left corner of its frame (size
// HelpFrame) beside the frame of the window it explains (OwnerFrame), on
// that window's screen (Screen, its free area). To the right when the
// screen has room there, else to the left; with room on neither side, on
// the side with more room, kept on the screen. Its top is the owner's,
// moved up or down as far as needed to stay on the screen.
QPoint HelpWindowPlace(const QRect &OwnerFrame, const QSize &HelpFrame, const QRect &Screen);

// The client rectangle that puts a help window (client size HelpClient)
// at HelpWindowPlace beside its owner, given the owner's frame and client
// rectangles: the window manager is taken to frame the help window as it
// framed the owner, so both clients begin at the same height. Placing the
// client, not the frame, keeps the rule the same whether or not the help
// window has been on the screen before.
QRect HelpWindowClientPlace(const QRect &OwnerFrame, const QRect &OwnerClient, const QSize &HelpClient,
                            const QRect &Screen);

// Makes Font Factor times larger, whether its size is in points or pixels.
void ScaleFont(QFont &Font, qreal Factor);
