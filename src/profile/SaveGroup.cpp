/*
 * Ties a journal group to a scope: construction opens it, the first of the three commit calls
 * closes it, and the destructor abandons one still open.
 */
#include "profile/SaveGroup.h"

#include "profile/SaveJournal.h"

namespace dirtline {

SaveGroup::SaveGroup(const SaveStore& store) : _journal(store.journal()) {
    if (_journal) _journal->beginGroup();
}

SaveGroup::~SaveGroup() {
    if (_journal && _open) _journal->abandonGroup();
}

void SaveGroup::commit() {
    if (!_open) return;
    // Cleared before commitGroup, which can throw after lowering the depth; abandoning again would
    // close an enclosing group.
    _open = false;
    if (_journal) _journal->commitGroup();
}

void SaveGroup::commitOrUndo() {
    if (!_open) return;
    _open = false;
    if (_journal) _journal->commitGroup(true, SaveJournal::Refused::Undone);
}

void SaveGroup::commitDefaults() {
    if (!_open) return;
    _open = false;
    if (_journal) _journal->commitGroup(false);
}

}  // namespace dirtline
