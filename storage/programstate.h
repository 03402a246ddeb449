#pragma once

#include "core/a8mat.h"

#include <QString>

// The program-wide record, one for the whole run.
struct ProgramState : A8matRecord
{
    QString KakuninStamp;
    bool KakuninDone = false; // the disclaimer counts as accepted in this run; never saved
    qint16 KakuninNext = 0;   // 1: show the disclaimer again at the next start
};
