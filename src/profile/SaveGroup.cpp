#include "profile/SaveGroup.h"

#include "profile/SaveJournal.h"

namespace dirtline {

SaveGroup::SaveGroup(const SaveStore& store) : journal_(store.journal()) {
    if (journal_) journal_->beginGroup();
}

SaveGroup::~SaveGroup() {
    if (journal_ && open_) journal_->abandonGroup();
}

void SaveGroup::commit() {
    if (!open_) return;
    open_ = false;
    if (journal_) journal_->commitGroup();
}

void SaveGroup::commitDefaults() {
    if (!open_) return;
    open_ = false;
    if (journal_) journal_->commitGroup(false);
}

}  // namespace dirtline
