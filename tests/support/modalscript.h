#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <vector>

class QDialog;
class QWidget;

// Answers the modal windows a test expects, in order, while the code under test runs their nested
// event loops. A modal window that does not match the next step is left alone for a while (it may be
// one answered before, still open); when the next step has not come within the patience, the step
// counts as failed and every modal window is closed so that the test cannot hang.
class ModalScript final : public QObject
{
    Q_OBJECT

public:
    explicit ModalScript(int patienceMs = 10000);
    ~ModalScript() override;

    // The dialog with this objectName; `answer` runs once it is the active modal window and, when
    // `ready` is given, `ready` holds for it (a dialog busy with work of its own is left to it meanwhile).
    ModalScript &dialog(const QString &objectName, std::function<void(QDialog *)> answer,
                        std::function<bool(QDialog *)> ready = {});
    // A message box with exactly this text, titled "確認", with a warning icon and only an OK
    // button; answered with OK.
    ModalScript &message(const QString &text);
    // The same for a message whose text starts with `start`; the whole text goes to `shown`.
    ModalScript &messageStartingWith(const QString &start, QString *shown);
    // The same as message(), for a text that can be selected with the mouse and the keyboard.
    ModalScript &selectableMessage(const QString &text);

    bool done() const { return m_next == m_steps.size(); }
    QString failures() const { return m_failures.join(u'\n'); }
    // What each answered step saw, in order: the objectName or the message text.
    QStringList seen() const { return m_seen; }

private:
    struct Step
    {
        QString description;
        std::function<bool(QWidget *)> matches;
        std::function<void(QWidget *)> answer;
    };

    ModalScript &addMessage(const QString &description, std::function<bool(const QString &)> textMatches,
                            QString *shown, bool selectable = false);
    void poll();
    void answerNext(QWidget *modal);
    void giveUp();

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_answering = false;
    QStringList m_failures;
    QStringList m_seen;
    QTimer m_timer;
    QElapsedTimer m_waiting;
    const int m_patienceMs;
};
