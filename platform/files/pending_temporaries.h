// The temporary files that outputs have not yet renamed into place, kept
// where a stop signal can find them.
//
//   const int slot = claim_pending_temporary(folder_fd, name);   // before creating it
//   ... rename or unlink it ...
//   release_pending_temporary(slot);      // then let the slot go, before closing folder_fd
//
//   // on a stop signal, from the main flow or even from a signal handler:
//   remove_pending_temporaries();
//
// A name is kept as its folder's descriptor and its name in the folder, so
// that a temporary beside a target of any length can be removed. There are
// slots for as many outputs as the process can keep open; a name that finds
// none (-1) is still removed by its output's own cleanup, only not by a stop.
#pragma once

namespace orbitweave {

// Records `name` (one part, no '/') in the folder open as `folder_fd`;
// returns its slot, or -1 when no slot is free or the name is longer than
// a file name can be.
int claim_pending_temporary(int folder_fd, const char* name);

// Forgets a slot that claim_pending_temporary returned; -1 is ignored.
void release_pending_temporary(int slot);

// Unlinks every recorded name. Async-signal-safe: it only reads atomics and
// calls unlinkat, so a signal handler may call it before _exit. The outputs
// that own the names stay open and fail if later committed.
void remove_pending_temporaries();

}  // namespace orbitweave
