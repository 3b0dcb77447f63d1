#pragma once
// One game event's writes, reaching the disk all or nothing:
//     SaveGroup group(stats.store());
//     stats.SetCash(...); stats.SetEngine(...);
//     group.commit();  // throws SaveStoreError naming the key when the disk refuses
// Reads inside the group see its writes. A group left without commit (an error on the way) drops
// its writes. Groups nest: only the outermost commit writes. On a store without a journal the
// writes go to disk one by one as they are made.
#include "profile/SaveStore.h"

namespace dirtline {

class SaveGroup {
public:
    explicit SaveGroup(const SaveStore& store);
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    void commit();
    // The same for a player's choice that is refused rather than half kept (a purchase): when the
    // disk refuses the group it is taken back in memory too, as if never made, and the error says
    // why. No error means the group happened.
    void commitOrUndo();
    // The same without waiting for the disk, for writes the next boot would make again if a power
    // cut took them back: the first boot's defaults.
    void commitDefaults();

private:
    SaveJournal* _journal;
    bool _open = true;
};

}  // namespace dirtline
