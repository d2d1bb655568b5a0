#include "TerrainGrid.h"

#include "TerrainGridLayer.h"

#include "System/Mac_cFile.h"
#include "System/cFileSystem.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Climb angles of the layers a scene without a ".nav" file flies over: 10, 20 and 70 degrees.
constexpr float kDefaultClimbAngles[] = {0.17453294f, 0.34906587f, 1.2217306f};

} // namespace

TerrainGrid::TerrainGrid()
{
    for (float angle : kDefaultClimbAngles)
        m_Layers.push_back(std::make_unique<TerrainGridLayer>(angle));
}

TerrainGrid::~TerrainGrid() = default;

bool TerrainGrid::ReadFrom(Orn::Mac_cFile& file, const char* name)
{
    const char* why = nullptr;
    uint32_t count = 0;
    std::vector<std::unique_ptr<TerrainGridLayer>> layers;
    if (!TerrainGridLayer::SkipText(file))
        why = "the header runs past the end";
    else if (!TerrainGridLayer::ReadU32(file, count))
        why = "the layer count is missing";
    // A count of 0 or less (as a signed number) holds no layers.
    else if (static_cast<int32_t>(count) > 0)
    {
        if (count > TerrainGridLayer::BytesLeft(file) / TerrainGridLayer::kMinRecordBytes)
            why = "the layer count is larger than the file can hold";
        for (uint32_t i = 0; why == nullptr && i < count; ++i)
        {
            auto layer = std::make_unique<TerrainGridLayer>();
            if (layer->ReadFrom(file, why))
                layers.push_back(std::move(layer));
        }
    }
    if (why != nullptr)
    {
        Orn::cFileSystem::Log("refused terrain grid \"%s\": %s; the grid keeps its layers", name, why);
        return false;
    }
    m_Layers.swap(layers);
    return true;
}

void TerrainGrid::LoadBesideScene(const char* scenePath)
{
    const size_t length = scenePath != nullptr ? std::strlen(scenePath) : 0;
    Orn::cFileSystem* files = Orn::cFileSystem::s_InstanceDirect;
    if (length < 4 || files == nullptr)
        return;
    const std::string navName = std::string(scenePath, length - 4) + ".nav";
    const Orn::tString<char> name(navName.c_str());
    if (!files->FileExists(name))
        return;
    Orn::cFileHandle file(name, Orn::cFileBase::eOpenExisting);
    if (file)
        Instance().ReadFrom(*file.Get(), navName.c_str());
}

TerrainGridLayer* TerrainGrid::GetLayer(float value, bool isAngle) const
{
    if (m_Layers.empty())
        return nullptr;
    const float wanted = isAngle ? std::tan(value) : value;
    float best = 0.0f;
    TerrainGridLayer* result = m_Layers.front().get();
    for (const auto& layer : m_Layers)
        if (layer->GetSlope() > best && layer->GetSlope() < wanted)
        {
            result = layer.get();
            best = layer->GetSlope();
        }
    return result;
}

void TerrainGrid::ResetLayers()
{
    for (const auto& layer : m_Layers)
        layer->Init(TerrainGridLayer::kFlatSamples);
}

void TerrainGrid::DeleteLayers()
{
    m_Layers.clear();
}

TerrainGridLayer* TerrainGrid::GetLayerAt(size_t index) const
{
    return index < m_Layers.size() ? m_Layers[index].get() : nullptr;
}
