/*
 * Turns error numbers and two special failures into Japanese sentences for the user, and builds
 * the final message from them. The cause functions return bare sentences, which fileFailureReason
 * puts on a second line below what failed. Nothing here reads errno, so callers pass in the number
 * they saved.
 */
#include "storage/fileerror.h"

#include <cerrno>
#include <cstring>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Cause
{
    int errorNumber;
    QStringView words;
};

const Cause Causes[] = {
    {ENOSPC, u"ディスクの空き容量が足りません。"},
    {EDQUOT, u"ディスクの使用量が上限（クォータ）に達しています。"},
    {EFBIG, u"ファイルが大きすぎます（ファイルの大きさの上限を超えます）。"},
    {EACCES, u"アクセスする権限がありません。"},
    {EPERM, u"アクセスする権限がありません。"},
    {EROFS, u"読み取り専用の場所なので書き込めません。"},
    {ENOENT, u"フォルダーまたはファイルが見つかりません。"},
    {ENOTDIR, u"フォルダーのはずの場所にファイルがあります。"},
    {EISDIR, u"同じ名前のフォルダーがあります。"},
    {EIO, u"ディスクの読み書きでエラーが起きました。"},
    {EMFILE, u"開いているファイルが多すぎます。"},
    {ENFILE, u"開いているファイルが多すぎます。"},
    {ENAMETOOLONG, u"ファイルの名前が長すぎます。"},
    {ELOOP, u"シンボリックリンクが循環しています。"},
    {EBUSY, u"ファイルがほかのプログラムに使われています。"},
    {ETXTBSY, u"ファイルがほかのプログラムに使われています。"},
    {ENOMEM, u"メモリが足りません。"},
};

} // namespace

// Never returns an empty text, even for 0: DiskFailure::failed() takes an empty cause for success.
QString fileErrorCause(int errorNumber)
{
    for (const Cause &cause : Causes) {
        if (cause.errorNumber == errorNumber)
            return cause.words.toString();
    }
    // A cause this list lacks still names itself, in the system's own words.
    return u"システムのエラーです（エラー番号 %1: %2）。"_s.arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString fileMismatchCause()
{
    return u"書き込んだ内容を読み返すと、書いたものと違っていました。"_s;
}

QString notRegularFileCause()
{
    return u"通常のファイルではありません（名前付きパイプや装置です）。"_s;
}

QString partLeftBehindNote()
{
    // Appended straight after a cause with no separator, which works because each cause ends in
    // "。".
    return u"書きかけの部分を取り消せず、ファイルに残っています。"_s;
}

QString fileFailureReason(const QString &what, const QString &path, const QString &cause)
{
    // The cause is joined on after arg(), so a "%1" inside it stays as it is.
    return what.arg(QDir::toNativeSeparators(path)) + u"\n理由: "_s + cause;
}
