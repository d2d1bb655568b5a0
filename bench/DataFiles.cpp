// Bit buffers and save slices against plain references.
//
// BM_BinaryBuffer_WriteReadFields packs and unpacks a typical entity update (8-bit type, 12-bit
// id, three 16-bit quantised floats, two flags, a 4-bit signed value); BM_Memcpy_WriteReadFields
// copies the same values as whole bytes. BM_SaveSlices_EncodeDecode1MiB stores and reads 1 MiB
// of save text as masked 64 KiB slices; BM_Zlib_CompressUncompress1MiB does one zlib round trip
// of the same text.
#include "System/InputBuffer.h"
#include "System/OutputBuffer.h"
#include "System/cLoadSave.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct sUpdate {
    uint8_t type = 42;
    uint16_t id = 1234;
    float pos[3] = {120.5f, -33.25f, 4000.0f};
    bool firing = true;
    bool damaged = false;
    int throttle = -3;
};

std::string SaveText(size_t size)
{
    std::string text;
    int i = 0;
    while (text.size() < size)
        text += "\t[\"unit" + std::to_string(i++) + "\"] = { hp = 100, x = 12.5, y = 0.75 },\n";
    text.resize(size);
    return text;
}

void BM_BinaryBuffer_WriteReadFields(benchmark::State& state)
{
    sUpdate in;
    sUpdate out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        OutputBuffer buffer(64);
        for (int n = 0; n < 16; ++n) {
            buffer.WriteUChar(in.type, 8);
            buffer.WriteMUID(in.id, 12);
            buffer.WriteFloatArray(in.pos, 3, false, true, 8192.0f, 16);
            buffer.WriteBool(in.firing);
            buffer.WriteBool(in.damaged);
            buffer.WriteSInt(in.throttle, 4);
        }
        InputBuffer reader(buffer.GetData(), buffer.GetBytesUsed());
        for (int n = 0; n < 16; ++n) {
            reader.ReadUChar(&out.type, 8);
            reader.ReadMUID(&out.id, 12);
            reader.ReadFloatArray(out.pos, 3, false, true, 8192.0f, 16);
            reader.ReadBool(&out.firing);
            reader.ReadBool(&out.damaged);
            reader.ReadSInt(&out.throttle, 4);
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BinaryBuffer_WriteReadFields);

void BM_Memcpy_WriteReadFields(benchmark::State& state)
{
    sUpdate in;
    sUpdate out;
    for (auto _ : state) {
        // Values unknown to the compiler, bytes really stored and loaded: with constant values
        // and a buffer nothing else sees, the copies fold away and nothing is measured.
        benchmark::DoNotOptimize(in);
        uint8_t buffer[16 * 24];
        size_t at = 0;
        for (int n = 0; n < 16; ++n) {
            std::memcpy(buffer + at, &in.type, 1);
            std::memcpy(buffer + at + 1, &in.id, 2);
            std::memcpy(buffer + at + 3, in.pos, 12);
            std::memcpy(buffer + at + 15, &in.firing, 1);
            std::memcpy(buffer + at + 16, &in.damaged, 1);
            std::memcpy(buffer + at + 17, &in.throttle, 4);
            at += 21;
        }
        benchmark::DoNotOptimize(buffer);
        at = 0;
        for (int n = 0; n < 16; ++n) {
            std::memcpy(&out.type, buffer + at, 1);
            std::memcpy(&out.id, buffer + at + 1, 2);
            std::memcpy(out.pos, buffer + at + 3, 12);
            std::memcpy(&out.firing, buffer + at + 15, 1);
            std::memcpy(&out.damaged, buffer + at + 16, 1);
            std::memcpy(&out.throttle, buffer + at + 17, 4);
            at += 21;
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_Memcpy_WriteReadFields);

void BM_SaveSlices_EncodeDecode1MiB(benchmark::State& state)
{
    const std::string text = SaveText(1 << 20);
    std::vector<uint8_t> stored;
    std::string back;
    for (auto _ : state) {
        Orn::cLoadSave::EncodeSlices(text.data(), text.size(), stored);
        Orn::cLoadSave::DecodeSlices(stored.data(), stored.size(), back);
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_SaveSlices_EncodeDecode1MiB)->Unit(benchmark::kMillisecond);

void BM_Zlib_CompressUncompress1MiB(benchmark::State& state)
{
    const std::string text = SaveText(1 << 20);
    std::vector<uint8_t> packed(compressBound(text.size()));
    std::vector<uint8_t> back(text.size());
    for (auto _ : state) {
        uLongf packedSize = packed.size();
        compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(),
                  Z_DEFAULT_COMPRESSION);
        uLongf backSize = back.size();
        uncompress(back.data(), &backSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_Zlib_CompressUncompress1MiB)->Unit(benchmark::kMillisecond);

} // namespace
