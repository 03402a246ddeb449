#pragma once

#include <array>
#include <optional>
#include <QString>

// The pasted official links and the a8mat codes taken from them, slot 0 image, 1 text, 2 mail.
// The program state holds these fields among others.
struct A8matRecord
{
    QString A8ImageLinkOrg;
    QString A8TextLinkOrg;
    QString A8MailLinkOrg;
    QString A8matImage;
    QString A8matText;
    QString A8matMail;
};

using SlotTexts = std::array<QString, 3>;

// The code in a pasted link: the text after the first "a8mat=" up to "&a8ejpredirect", or else up to
// the next "="; both keys in any case. No result when the text is blank or holds no such code.
std::optional<QString> ExtractA8mat(const QString &pasted);

// True when two codes are equal and the first of them is not blank.
bool HasDuplicateA8mat(const QString &code0, const QString &code1, const QString &code2);

enum class A8matCommit
{
    Duplicate, // nothing stored
    NoneSet,   // texts and three empty codes stored
    Stored,    // texts and codes stored, at least one code set
};

A8matCommit CommitA8matSettings(A8matRecord &record, const SlotTexts &pasted, const SlotTexts &codes);
