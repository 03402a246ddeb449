#pragma once

#include <initializer_list>
#include <QString>
#include <QStringView>
#include <vector>

// The text as the search compares it: letters in one case, full-width ASCII as half-width, half-width
// katakana as full-width (a following voiced or semi-voiced mark joined to its kana), the ideographic
// space and every control character (line breaks, TABs) as a space.
QString searchFolded(QStringView text);
// A query that folds to nothing but spaces: it finds every entry.
bool findsEverything(QStringView query);

// Entries of a few fields each, found by a text that one of their fields contains, as searchFolded
// compares them. Built once; every search is a single pass over the folded fields.
class SearchIndex final
{
public:
    void reserve(qsizetype entries, qsizetype characters);
    // Adds the next entry.
    void add(std::initializer_list<QStringView> fields);

    // The entries, in the order they were added, that hold the query within one field; all of them
    // when the query folds to nothing.
    std::vector<qsizetype> matching(QStringView query) const;

private:
    QString m_folded;                // each field folded, followed by a separator no query holds
    std::vector<qsizetype> m_starts; // where each entry begins in m_folded
};
