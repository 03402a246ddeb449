#pragma once

#include "core/linkbuilder.h"
#include "core/linkcheck.h"
#include "core/textsearch.h"
#include "storage/linkhistory.h"

#include <optional>
#include <QAbstractTableModel>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// The records of the link history as the history window's table shows them: newest first, only those
// the search finds, each with what the link check found at its product page.
class HistoryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        DateColumn,
        TitleColumn,
        UrlColumn,
        LinksColumn,
        CheckColumn,
        ColumnCount,
    };

    // `checks` are read for every shown record and outlive the model.
    HistoryModel(LinkHistory history, const LinkChecks &checks, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    qsizetype recordCount() const { return qsizetype(m_history.records.size()); }
    const std::vector<UnreadableLog> &unreadable() const { return m_history.unreadable; }

    // Shows only the records whose title or product URL holds the text (see SearchIndex).
    void setSearch(QStringView text);
    // The row of a record, by its place in the history; -1 when the search hides it.
    int rowOf(qsizetype record) const;
    qsizetype recordAt(int row) const { return m_shown[std::size_t(row)]; }

    // The record's link as its box held it (CR LF); "" when the record does not hold it.
    QString link(int row, LinkKind kind) const;
    bool holds(int row, LinkKind kind) const { return shownRecord(row).held[std::size_t(kind)]; }
    // The three links, as the main window's boxes held them.
    LinkBoxes links(int row) const
    {
        return {link(row, LinkKind::Image), link(row, LinkKind::Text), link(row, LinkKind::Mail)};
    }
    // The product URL, blanks at its ends trimmed: the key of its check.
    const QString &checkKey(int row) const { return m_keys[m_shown[std::size_t(row)]]; }
    // The distinct product URLs of the shown records, in the order shown.
    QStringList shownUrls() const;

    // The product URLs of a check under way, shown as being checked until their result comes.
    void setChecking(const QStringList &urls);
    void checkDone(const QString &url);
    bool hasShownResults() const;
    // The shown records that have a check result, as tab-separated lines (CR LF) under a heading line.
    QString checkReport() const;

private:
    const LogRecord &shownRecord(int row) const { return m_history.records[m_shown[std::size_t(row)]]; }
    QString displayed(int row, int column) const;
    QVariant checkData(int row, int role) const;
    void checkColumnChanged();

    const LinkHistory m_history;
    const LinkChecks &m_checks;
    SearchIndex m_index;
    std::vector<qsizetype> m_shown; // indexes into m_history.records, ascending
    std::vector<QString> m_keys;    // the check key of each record
    QSet<QString> m_checking;
    // Worked out when first asked; forgotten when the shown rows or the check results change.
    mutable std::optional<bool> m_hasShownResults;
};
