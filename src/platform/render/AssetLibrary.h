#pragma once
// Named shared assets built on first request: models (meshes) for MeshFilter::model and sprites
// (textures) for Image::sprite. Game code registers loaders (a model builder reading descriptions,
// a generator of track pictures) or adds finished assets under a name; a lookup asks the loaders in
// the order they were added and keeps the first answer, so each asset is built once. Headless, no
// drawing asks, so nothing is built.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace dirtline {

template <class Asset>
class AssetLibrary : public EngineSystem {
public:
    // Returns the asset for `name`, or null when this loader does not know it.
    using Loader = std::function<std::shared_ptr<const Asset>(std::string_view name)>;

    void addLoader(Loader loader) { _loaders.push_back(std::move(loader)); }
    void add(std::string name, std::shared_ptr<const Asset> asset) { _assets[std::move(name)] = std::move(asset); }

    // Null, with one error in the log for each unknown name, when nothing provides it.
    std::shared_ptr<const Asset> find(std::string_view name) {
        if (auto it = _assets.find(name); it != _assets.end()) return it->second;
        std::shared_ptr<const Asset> found;
        for (const Loader& loader : _loaders)
            if ((found = loader(name))) break;
        if (!found) Log::error(std::string(kind()) + " '" + std::string(name) + "' does not exist");
        _assets.emplace(std::string(name), found);
        return found;
    }

    void forget(std::string_view name) {
        if (auto it = _assets.find(name); it != _assets.end()) _assets.erase(it);
    }

protected:
    virtual std::string_view kind() const = 0;

private:
    std::vector<Loader> _loaders;
    std::map<std::string, std::shared_ptr<const Asset>, std::less<>> _assets;
};

class ModelLibrary : public AssetLibrary<Mesh> {
protected:
    std::string_view kind() const override { return "model"; }
};

class SpriteLibrary : public AssetLibrary<Texture> {
protected:
    std::string_view kind() const override { return "sprite"; }
};

}  // namespace dirtline
