#pragma once

// The browser's helper processes as /proc shows them, for the page loader's tests and benchmarks:
// whether a process runs, the CPU time and memory (PSS) of this process and its descendants, and
// the renderers that a page runs in.

#include "tests/support/testfiles.h"

#include <map>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWebEnginePage>
#include <unistd.h>
#include <vector>

namespace proctree {

using namespace Qt::Literals::StringLiterals;

struct Stat
{
    qint64 ppid = 0;
    double cpuSeconds = 0;
    bool zombie = false;
};

// /proc/<pid>/stat: after the parenthesised name come state, ppid, ... utime (14), stime (15).
inline bool readStat(const QString &pid, Stat *stat)
{
    const QByteArray line = readFile(u"/proc/"_s + pid + u"/stat"_s);
    if (line.isEmpty())
        return false;
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return false;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    *stat = {fields[1].toLongLong(), (fields[11].toDouble() + fields[12].toDouble()) / ticks,
             fields[0] == "Z"};
    return true;
}

// A zombie that its parent has not yet reaped counts as ended.
inline bool processRuns(qint64 pid)
{
    Stat stat;
    return readStat(QString::number(pid), &stat) && !stat.zombie;
}

inline double processCpuSeconds(qint64 pid)
{
    Stat stat;
    return readStat(QString::number(pid), &stat) ? stat.cpuSeconds : 0;
}

inline std::map<qint64, Stat> allProcesses()
{
    std::map<qint64, Stat> processes;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        Stat stat;
        if (numeric && readStat(entry, &stat))
            processes[pid] = stat;
    }
    return processes;
}

// This process and all processes descended from it (the browser's helpers).
inline std::vector<qint64> processTree(const std::map<qint64, Stat> &processes)
{
    std::vector<qint64> tree{qint64(getpid())};
    for (size_t i = 0; i < tree.size(); ++i) {
        for (const auto &[pid, stat] : processes) {
            if (stat.ppid == tree[i])
                tree.push_back(pid);
        }
    }
    return tree;
}

inline double treeCpuSeconds(bool helpersOnly = false)
{
    const std::map<qint64, Stat> processes = allProcesses();
    double total = 0;
    for (const qint64 pid : processTree(processes)) {
        if (!helpersOnly || pid != getpid())
            total += processes.at(pid).cpuSeconds;
    }
    return total;
}

// Proportional set size of the process tree, in MB.
inline double treePssMb()
{
    double kb = 0;
    for (const qint64 pid : processTree(allProcesses())) {
        for (const QByteArray &line :
             readFile(u"/proc/"_s + QString::number(pid) + u"/smaps_rollup"_s).split('\n')) {
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').first().toDouble();
        }
    }
    return kb / 1024;
}

// The renderer processes that a page runs in while this lives, looked up as it goes.
class RendererLookUp final
{
public:
    explicit RendererLookUp(QWebEnginePage *page) : m_page(page)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 pid = m_page ? m_page->renderProcessPid() : 0;
            if (pid > 0 && !m_pids.contains(pid))
                m_pids.append(pid);
        });
        m_timer.start(20);
    }

    QList<qint64> pids() const { return m_pids; }

private:
    QPointer<QWebEnginePage> m_page;
    QTimer m_timer;
    QList<qint64> m_pids;
};

} // namespace proctree
