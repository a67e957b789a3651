// The temporary files that outputs have not yet renamed into place, kept
// where an interrupt can find them.
//
//   const int slot = claim_pending_temporary(name);   // after creating `name`
//   ... rename or unlink it ...
//   release_pending_temporary(slot);                  // then let the slot go
//
//   // on Ctrl+C, from the main flow or even from a signal handler:
//   remove_pending_temporaries();
//
// There are a few slots only, enough for every output this program keeps open
// at once; a name that finds no free slot (-1) is still removed by its
// output's own cleanup, only not by an interrupt.
#pragma once

namespace orbitweave {

// Records `name`; returns its slot, or -1 when all slots are taken or the
// name is too long to keep.
int claim_pending_temporary(const char* name);

// Forgets a slot that claim_pending_temporary returned; -1 is ignored.
void release_pending_temporary(int slot);

// Unlinks every recorded name. Async-signal-safe: it only reads atomics and
// calls unlink, so a signal handler may call it before _exit. The outputs
// that own the names stay open and fail if later committed.
void remove_pending_temporaries();

}  // namespace orbitweave
