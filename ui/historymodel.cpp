/*
 * Table model that filters the link history by a search and pairs each shown record with its link
 * check result. The constructor builds a search index and one check key per record; m_shown then
 * maps rows to record indexes, through which records and keys are looked up. Results are read from
 * the caller's m_checks at the moment of asking, so a change there has to be followed by checkDone
 * or setChecking, or the view and the cached m_hasShownResults stay as they were.
 */
#include "ui/historymodel.h"

#include "core/webstandard.h"
#include "ui/appearance.h"

#include <algorithm>
#include <array>
#include <QColor>

using namespace Qt::Literals::StringLiterals;

namespace {

// In the order of HistoryModel::Column, since headerData indexes it by section.
constexpr std::array<QStringView, HistoryModel::ColumnCount> Headings{u"作成日時", u"タイトル", u"商品URL",
                                                                      u"リンク", u"確認結果"};
// heldLinks reads this and record.held with the same index, so the order must be that of LinkKind.
constexpr std::array<QStringView, LinkKindCount> KindNames{u"画像", u"テキスト", u"メール"};
constexpr QStringView Checking = u"確認中…";

// Dark enough to read on the window's light background, and told apart by more than hue.
QColor stateColour(LinkState state)
{
    switch (state) {
    case LinkState::Valid:
        return {0, 110, 40};
    case LinkState::Gone:
        return ui::NoteRed;
    case LinkState::Moved:
        return {160, 80, 0};
    case LinkState::Unreachable:
        break;
    }
    return {90, 90, 90};
}

// One line for a table cell or a field of the report: line breaks and TABs as spaces.
QString oneLine(QStringView text)
{
    QString line = text.toString();
    // Comes before the loop, so that a CR LF pair becomes one space and not two.
    line.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return line;
}

QString heldLinks(const LogRecord &record)
{
    QStringList held;
    for (std::size_t kind = 0; kind < LinkKindCount; ++kind) {
        if (record.held[kind])
            held << KindNames[kind].toString();
    }
    return held.join(u'・');
}

} // namespace

HistoryModel::HistoryModel(LinkHistory history, const LinkChecks &checks, QObject *parent)
    : QAbstractTableModel(parent), m_history(std::move(history)), m_checks(checks)
{
    m_index.reserve(recordCount(), recordCount() * 128);
    m_keys.reserve(m_history.records.size());
    for (const LogRecord &record : m_history.records) {
        m_index.add({record.title.in(m_history.text), record.productUrl});
        // When nothing was trimmed, the record's own string is stored, which shares its buffer
        // instead of holding a second one.
        QString key = TrimBlank(record.productUrl);
        m_keys.push_back(key.size() == record.productUrl.size() ? record.productUrl : std::move(key));
    }
    // Without this the table would have no rows until the first setSearch.
    m_shown = m_index.matching({});
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (index.column() == CheckColumn)
        return checkData(row, role);
    switch (role) {
    case Qt::DisplayRole:
        return displayed(row, index.column());
    case Qt::ToolTipRole:
        // The tooltips give title and URL as recorded, line breaks included; only the cells go
        // through oneLine.
        if (index.column() == TitleColumn)
            return shownRecord(row).title.in(m_history.text).toString();
        if (index.column() == UrlColumn)
            return shownRecord(row).productUrl;
        return {};
    default:
        return {};
    }
}

QString HistoryModel::displayed(int row, int column) const
{
    const LogRecord &record = shownRecord(row);
    switch (column) {
    case DateColumn:
        return m_history.dateOf(record);
    case TitleColumn:
        return oneLine(record.title.in(m_history.text));
    case UrlColumn:
        return oneLine(record.productUrl);
    case LinksColumn:
        return heldLinks(record);
    default:
        return {};
    }
}

QVariant HistoryModel::checkData(int row, int role) const
{
    const QString key = checkKey(row);
    if (key.isEmpty())
        return {};
    // Asked before the results, so that a product page checked again shows as being checked and
    // not with its earlier result.
    if (m_checking.contains(key)) {
        if (role == Qt::DisplayRole)
            return Checking.toString();
        return role == Qt::ForegroundRole ? QVariant(stateColour(LinkState::Unreachable)) : QVariant();
    }
    const auto found = m_checks.constFind(key);
    if (found == m_checks.cend())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return linkStateText(found->state);
    case Qt::ForegroundRole:
        return stateColour(found->state);
    case Qt::ToolTipRole:
        return found->detail;
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return Headings[std::size_t(section)].toString();
}

void HistoryModel::setSearch(QStringView text)
{
    beginResetModel();
    m_shown = m_index.matching(text);
    // Dropped before endResetModel, whose signal may make a listener ask hasShownResults at once.
    m_hasShownResults.reset();
    endResetModel();
}

int HistoryModel::rowOf(qsizetype record) const
{
    // The binary search relies on m_shown being ascending. With {2, 5, 9} shown, record 5 is row
    // 1; record 6 lands on the 9, which differs, and gives -1.
    const auto found = std::lower_bound(m_shown.begin(), m_shown.end(), record);
    return found != m_shown.end() && *found == record ? int(found - m_shown.begin()) : -1;
}

QString HistoryModel::link(int row, LinkKind kind) const
{
    const LogRecord &record = shownRecord(row);
    const std::size_t k = std::size_t(kind);
    return record.held[k] ? linkText(m_history.text, record.links[k]) : QString();
}

QStringList HistoryModel::shownUrls() const
{
    QStringList urls;
    QSet<QString> seen;
    for (int row = 0; row < rowCount(); ++row) {
        const QString key = checkKey(row);
        // Records without a URL are left out, and keys A, B, A give A, B.
        if (!key.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            urls << key;
        }
    }
    return urls;
}

void HistoryModel::setChecking(const QStringList &urls)
{
    // Replaces the whole set, so an empty list ends the display of a check. The URLs must be check
    // keys, as shownUrls gives them, for checkData to find them.
    m_checking = QSet<QString>(urls.begin(), urls.end());
    checkColumnChanged();
}

void HistoryModel::checkDone(const QString &url)
{
    // Affects every row with this key. They show the result only if m_checks holds it by the time
    // the view asks.
    m_checking.remove(url);
    checkColumnChanged();
}

// The view asks again only for the cells it shows.
void HistoryModel::checkColumnChanged()
{
    m_hasShownResults.reset();
    // Without rows there is no valid index to report.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, CheckColumn), index(rowCount() - 1, CheckColumn));
}

bool HistoryModel::hasShownResults() const
{
    if (!m_hasShownResults)
        m_hasShownResults =
            !m_checks.isEmpty() && std::any_of(m_shown.begin(), m_shown.end(), [this](qsizetype record) {
                return m_checks.contains(m_keys[std::size_t(record)]);
            });
    return *m_hasShownResults;
}

QString HistoryModel::checkReport() const
{
    QString report = u"作成日時\tタイトル\t商品URL\t確認結果\t詳細\r\n"_s;
    for (int row = 0; row < rowCount(); ++row) {
        const auto found = m_checks.constFind(checkKey(row));
        if (found == m_checks.cend())
            continue;
        // Title, URL and detail are free of TABs and line breaks here, so they cannot split a
        // record's line or shift its fields.
        const QStringList fields{displayed(row, DateColumn), displayed(row, TitleColumn),
                                 displayed(row, UrlColumn), linkStateText(found->state),
                                 oneLine(found->detail)};
        report += fields.join(u'\t') + u"\r\n"_s;
    }
    return report;
}
