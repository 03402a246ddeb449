/*
 * Finds the a8mat code in a pasted link and stores three links with their codes in the record.
 * Extraction yields one code at a time; the commit takes all three slots together, and tests the
 * codes against each other before it writes.
 */
#include "core/a8mat.h"

#include "core/webstandard.h"

#include <algorithm>

namespace {

constexpr QStringView StartKey = u"a8mat=";
constexpr QStringView EndKey = u"&a8ejpredirect";

// Only spaces count as blank here, as in the duplicate rule; a code of TABs is not blank.
bool isSpacesOnly(QStringView code)
{
    return std::all_of(code.begin(), code.end(), [](QChar ch) { return ch == u' '; });
}

bool isClash(const QString &first, const QString &second)
{
    // Equal strings are both blank or both not, so testing the first is enough.
    return !isSpacesOnly(first) && first == second;
}

} // namespace

std::optional<QString> ExtractA8mat(const QString &pasted)
{
    const QString t = TrimBlank(pasted);
    if (TrimBlank(t).isEmpty())
        return std::nullopt;
    const qsizetype start = indexOfLowered(t, StartKey);
    if (start < 0)
        return std::nullopt;
    const QStringView r = QStringView(t).sliced(start + StartKey.size());
    qsizetype end = indexOfLowered(r, EndKey);
    // Without the end key the code runs to the next "=": "a8mat=AB+1&x=2" gives "AB+1&x".
    if (end < 0)
        end = r.indexOf(u'=');
    if (end < 0)
        return std::nullopt;
    return r.first(end).toString();
}

bool HasDuplicateA8mat(const QString &code0, const QString &code1, const QString &code2)
{
    return isClash(code0, code1) || isClash(code0, code2) || isClash(code1, code2);
}

A8matCommit CommitA8matSettings(A8matRecord &record, const SlotTexts &pasted, const SlotTexts &codes)
{
    // Tested before the first assignment, so a duplicate leaves the record untouched.
    if (HasDuplicateA8mat(codes[0], codes[1], codes[2]))
        return A8matCommit::Duplicate;
    record.A8ImageLinkOrg = pasted[0];
    record.A8TextLinkOrg = pasted[1];
    record.A8MailLinkOrg = pasted[2];
    record.A8matImage = codes[0];
    record.A8matText = codes[1];
    record.A8matMail = codes[2];
    // A code of spaces counts as set here, though the duplicate rule ignores it.
    const bool anySet =
        !record.A8matImage.isEmpty() || !record.A8matMail.isEmpty() || !record.A8matText.isEmpty();
    return anySet ? A8matCommit::Stored : A8matCommit::NoneSet;
}
