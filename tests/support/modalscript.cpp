/*
 * Answers modal windows from a prepared list of steps while the code under test is blocked in
 * their nested event loops. Each builder call appends a step made of a description, a test for the
 * window and an answer; a timer then compares the active modal window with the step at m_next.
 * Steps are taken strictly in order, and a window that does not fit simply leaves the current step
 * waiting. Problems are gathered in m_failures instead of stopping the run, and a step that
 * outlasts the patience ends the script.
 */
#include "tests/support/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace {

QString describe(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return u"message box \""_s + box->text() + u'"';
    return QString::fromLatin1(modal->metaObject()->className()) + u" "_s + modal->objectName();
}

// Lists every deviation at once; an empty text means that the box is as expected.
QString messageBoxProblem(QMessageBox *box, bool selectable)
{
    QStringList problems;
    // Both ways of selecting are required; a box with only one of them is reported.
    const Qt::TextInteractionFlags selecting = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (selectable && (box->textInteractionFlags() & selecting) != selecting)
        problems << u"text not selectable"_s;
    if (box->windowTitle() != u"確認"_s)
        problems << u"title \""_s + box->windowTitle() + u'"';
    if (box->icon() != QMessageBox::Warning)
        problems << u"icon is not the warning icon"_s;
    // standardButtons() leaves out buttons added with a text of their own, so the total is counted
    // too.
    if (box->standardButtons() != QMessageBox::Ok || box->buttons().size() != 1)
        problems << u"buttons other than one OK"_s;
    if (!box->isModal())
        problems << u"not modal"_s;
    return problems.join(u", "_s);
}

} // namespace

ModalScript::ModalScript(int patienceMs) : m_patienceMs(patienceMs)
{
    // Patience for the first step runs from construction, for later ones from the previous answer.
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start(10);
    m_waiting.start();
}

ModalScript::~ModalScript() = default;

ModalScript &ModalScript::dialog(const QString &objectName, std::function<void(QDialog *)> answer,
                                 std::function<bool(QDialog *)> ready)
{
    // Without `ready` the object name alone decides. A dialog that is not ready yet is tried again
    // at each poll until patience runs out. The cast in the answer relies on the match having
    // accepted the same widget.
    m_steps.push_back({objectName,
                       [objectName, ready](QWidget *modal) {
                           auto *dialog = qobject_cast<QDialog *>(modal);
                           return dialog && modal->objectName() == objectName && (!ready || ready(dialog));
                       },
                       [answer](QWidget *modal) {
                           answer(static_cast<QDialog *>(modal));
                       }});
    return *this;
}

ModalScript &ModalScript::message(const QString &text)
{
    return addMessage(
        u"message box \""_s + text + u'"', [text](const QString &shown) { return shown == text; }, nullptr);
}

ModalScript &ModalScript::messageStartingWith(const QString &start, QString *shown)
{
    // `shown` is written when the box is answered, not here, so it must live until then.
    return addMessage(
        u"message box starting \""_s + start + u'"',
        [start](const QString &text) { return text.startsWith(start); }, shown);
}

ModalScript &ModalScript::selectableMessage(const QString &text)
{
    return addMessage(
        u"message box \""_s + text + u'"', [text](const QString &shown) { return shown == text; }, nullptr,
        true);
}

ModalScript &ModalScript::addMessage(const QString &description,
                                     std::function<bool(const QString &)> textMatches, QString *shown,
                                     bool selectable)
{
    // Only the text decides the match. A wrong title, icon or button set still consumes the step
    // and is noted as a failure, whereas a wrong text leaves the step waiting.
    m_steps.push_back({description,
                       [textMatches](QWidget *modal) {
                           auto *box = qobject_cast<QMessageBox *>(modal);
                           return box && textMatches(box->text());
                       },
                       [this, shown, selectable](QWidget *modal) {
                           auto *box = static_cast<QMessageBox *>(modal);
                           if (shown)
                               *shown = box->text();
                           if (const QString problem = messageBoxProblem(box, selectable); !problem.isEmpty())
                               m_failures << u"message box \""_s + box->text() + u"\": "_s + problem;
                           // The box is dismissed even without an OK button, so that the blocked
                           // caller can go on.
                           if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                               ok->click();
                           else
                               box->reject();
                       }});
    return *this;
}

void ModalScript::poll()
{
    // Between a match and its answer another poll could match the same window and queue a second
    // answer.
    if (m_answering)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (done()) {
        if (modal) {
            m_failures << u"unexpected "_s + describe(modal);
            modal->close();
        }
        return;
    }
    if (modal && modal->isVisible() && m_steps[m_next].matches(modal)) {
        m_answering = true;
        // Answer from a fresh timer: the answer may open a nested loop in which this poll must run.
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(modal)] {
            // Cleared before the answer runs, or polls inside a nested loop would return at once
            // and the next window would stay open. If the window is already destroyed, m_next has
            // not moved and the step goes on waiting.
            m_answering = false;
            if (target)
                answerNext(target);
        });
        return;
    }
    if (m_waiting.elapsed() > m_patienceMs)
        giveUp();
}

void ModalScript::answerNext(QWidget *modal)
{
    // Step and clock advance before the answer is called. If answering step 0 opens the window of
    // step 1, the poll inside that nested loop already finds m_next at 1.
    const Step &step = m_steps[m_next++];
    m_seen << step.description;
    m_waiting.restart();
    step.answer(modal);
}

void ModalScript::giveUp()
{
    m_failures << u"never shown: "_s + m_steps[m_next].description;
    // Drops the remaining steps, since they build on the one that never came.
    m_next = m_steps.size();
    while (QWidget *modal = QApplication::activeModalWidget()) {
        m_failures << u"closed "_s + describe(modal);
        modal->close();
        // A window may refuse to close; without this check the loop would never end.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}
