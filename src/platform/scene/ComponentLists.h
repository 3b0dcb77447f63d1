#pragma once
// Lists of the live components of chosen types, kept as components are added and deleted, so
// that what asks for every camera or particle system each frame (the renderer, the UI, the sound
// listener, the race's helpers) reads a list instead of searching every object. A type's list
// starts the first time it is asked for, from the objects alive then, and holds components in
// the order they were added; inactive and doomed ones stay in it until they are deleted, so
// readers skip what Engine::isFindable rejects.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/scene/GameObject.h"

namespace dirtline {

class ComponentLists {
public:
    template <class T>
    const std::vector<T*>& of(const std::vector<std::unique_ptr<GameObject>>& objects) {
        static const std::size_t slot = _slotCount++;
        if (slot >= _bySlot.size()) _bySlot.resize(slot + 1);
        if (!_bySlot[slot]) {
            auto list = std::make_unique<Typed<T>>();
            for (const auto& o : objects)
                for (T* t : o->GetComponents<T>()) list->items.push_back(t);
            _bySlot[slot] = std::move(list);
        }
        return static_cast<const Typed<T>&>(*_bySlot[slot]).items;
    }

    void added(Component& component) {
        for (const auto& list : _bySlot)
            if (list) list->added(component);
    }
    void removed(Component& component) {
        for (const auto& list : _bySlot)
            if (list) list->removed(component);
    }

private:
    struct List {
        virtual ~List() = default;
        virtual void added(Component& component) = 0;
        virtual void removed(Component& component) = 0;
    };
    template <class T>
    struct Typed : List {
        std::vector<T*> items;
        void added(Component& component) override {
            if (auto* t = dynamic_cast<T*>(&component)) items.push_back(t);
        }
        void removed(Component& component) override {
            if (auto* t = dynamic_cast<T*>(&component)) std::erase(items, t);
        }
    };

    std::vector<std::unique_ptr<List>> _bySlot;  // by the slot of<T>() gives each type
    inline static std::size_t _slotCount = 0;
};

}  // namespace dirtline
