#pragma once

class WorkingFolderLock;

// Claims the working folder for this copy of the program. False: another running copy holds it; the
// user has been told (a "確認" box and a line on stderr) and the program must end without touching
// any file. A folder where no lock can be made (read-only, a full disk) is still used, with a note
// on stderr: no copy can rewrite the files there, so none can undo another's work.
bool claimWorkingFolder(WorkingFolderLock &lock);
