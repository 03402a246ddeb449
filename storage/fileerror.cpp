#include "storage/fileerror.h"

#include <cerrno>
#include <cstring>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

QString FileErrorCause(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return u"ディスクの空き容量が足りません。"_s;
    case EDQUOT:
        return u"ディスクの使用量が上限（クォータ）に達しています。"_s;
    case EFBIG:
        return u"ファイルが大きすぎます（ファイルの大きさの上限を超えます）。"_s;
    case EACCES:
    case EPERM:
        return u"アクセスする権限がありません。"_s;
    case EROFS:
        return u"読み取り専用の場所なので書き込めません。"_s;
    case ENOENT:
        return u"フォルダーまたはファイルが見つかりません。"_s;
    case ENOTDIR:
        return u"フォルダーのはずの場所にファイルがあります。"_s;
    case EISDIR:
        return u"同じ名前のフォルダーがあります。"_s;
    case EIO:
        return u"ディスクの読み書きでエラーが起きました。"_s;
    case EMFILE:
    case ENFILE:
        return u"開いているファイルが多すぎます。"_s;
    case ENAMETOOLONG:
        return u"ファイルの名前が長すぎます。"_s;
    case ELOOP:
        return u"シンボリックリンクが循環しています。"_s;
    case EBUSY:
    case ETXTBSY:
        return u"ファイルがほかのプログラムに使われています。"_s;
    case ENOMEM:
        return u"メモリが足りません。"_s;
    default:
        // A cause this list lacks still names itself, in the system's own words.
        return u"システムのエラーです（エラー番号 %1: %2）。"_s.arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

QString FileMismatchCause()
{
    return u"書き込んだ内容を読み返すと、書いたものと違っていました。"_s;
}

QString PartLeftBehindNote()
{
    return u"書きかけの部分を取り消せず、ファイルに残っています。"_s;
}

QString FileFailureReason(const QString &what, const QString &path, const QString &cause)
{
    return what.arg(QDir::toNativeSeparators(path)) + u"\n理由: "_s + cause;
}
