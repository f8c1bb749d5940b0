#pragma once
#include <QString>

#include <functional>

// Files a running program is still working on are "held": the writer takes
// an exclusive flock on a file right after creating it and keeps it while
// the file is in use (a save until its copy is renamed over the target, a
// quick recording until it is saved, declined or deleted). The clean-ups
// that remove what killed runs left behind remove only files nobody holds,
// so a start never takes away what another program of the same user is
// writing or keeps. A killed writer's hold ends with it, and its file is
// then a leftover like any other.

// Takes hold of the file just created and opened as Fd (not a symbolic
// link: opened with O_NOFOLLOW). Waits only while a clean-up looks at the
// same file. False when the file was removed before the hold was taken (a
// clean-up took it for a leftover): the caller closes Fd and makes a new
// file. On a file system without flock the file is kept unheld.
bool HoldNewFile(int Fd);

// Removes Path when it is a regular file of this user's own (a symbolic
// link there is not followed) that no program holds, and Wanted (when
// given) agrees: Wanted is asked while the file is held by this call, so
// it may read the file undisturbed. The file is removed only when Path
// still names the file that was judged. A file that cannot be held (a file
// system without flock) is kept: it may be in use. True when it was
// removed.
bool RemoveUnlessHeld(const QString &Path, const std::function<bool()> &Wanted = {});
