/*
 * Splits a byte budget into chunks of whole records, fills them in order through append, and
 * writes them out or looks records up by index. Records are numbered across the whole buffer: a
 * chunk's firstRecord and lastRecord are such numbers, and an empty chunk has lastRecord one below
 * firstRecord. Lookups divide by _recordsPerChunk, so a chunk must be full before the next one is
 * started. The constructors report no failure; a missing first chunk shows up later as kNoMemory
 * from append and a record count of 0.
 */
#include "telemetry/tm_save_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

KorvexFileDataLoggerSaveBuffer::KorvexFileDataLoggerSaveBuffer(int recordSize, int chunkBytes, int capacityBytes)
    : _recordSize(std::max(1, recordSize)) {
    capacityBytes = std::max(0, capacityBytes);
    int chunk = std::min(std::max(0, chunkBytes), capacityBytes);
    // At most 31 full chunks, so the remainder fits the 32nd.
    if (chunk > 0 && capacityBytes / chunk >= kMaxChunks)
        chunk = capacityBytes / 31 + (capacityBytes / 31) % _recordSize;
    chunk -= chunk % _recordSize;
    const int capacity = capacityBytes - capacityBytes % _recordSize;
    // A chunk too small for one record also ends here: 16-byte records with chunkBytes 10 give
    // chunk 0. _chunkCount stays 0, so append answers kFull.
    if (chunk <= 0 || capacity <= 0) {
        _capacity = 0;
        return;
    }
    _chunkSize = chunk;
    _recordsPerChunk = chunk / _recordSize;
    const int fullChunks = capacity / chunk;
    // With 8-byte records, chunkBytes 100 and capacityBytes 1000, chunk is 96, giving ten full
    // chunks and a last one of 40 bytes.
    const int remainder = capacity % chunk;
    _chunkCount = std::min(kMaxChunks, fullChunks + (remainder > 0 ? 1 : 0));
    _capacity = 0;
    for (int i = 0; i < _chunkCount; ++i) {
        _chunks[i].size = i < fullChunks ? chunk : remainder;
        _capacity += _chunks[i].size;
    }
    // If this fails, append keeps returning kNoMemory, since chunk 0 is not tried again.
    allocateChunk(0);
}

KorvexFileDataLoggerSaveBuffer::KorvexFileDataLoggerSaveBuffer(std::FILE* file, int bytes, int recordSize)
    : _recordSize(std::max(1, recordSize)) {
    bytes = std::max(0, bytes);
    const int size = bytes - bytes % _recordSize;
    _chunkSize = size;
    _recordsPerChunk = size / _recordSize;
    _chunkCount = 1;
    _capacity = size;
    // Set before allocateChunk, which sizes the block from it.
    _chunks[0].size = size;
    if (!allocateChunk(0))
        return;
    const std::size_t got = size > 0 && file != nullptr
        ? std::fread(_chunks[0].data.get(), 1, static_cast<std::size_t>(size), file) : 0;
    const int records = static_cast<int>(got) / _recordSize;
    // If 57 bytes of 10-byte records arrive, writePosition becomes 50 and lastRecord 4.
    _chunks[0].writePosition = records * _recordSize;
    _chunks[0].lastRecord = records - 1;
}

KorvexFileDataLoggerSaveBuffer::~KorvexFileDataLoggerSaveBuffer() = default;

bool KorvexFileDataLoggerSaveBuffer::allocateChunk(int index) {
    Chunk& chunk = _chunks[index];
    chunk.data = VykPlatform::AllocateBlock(static_cast<std::size_t>(std::max(1, chunk.size)));
    if (!chunk.data)
        return false;
    chunk.writePosition = 0;
    // Numbering continues from the previous chunk, so that chunk must take no more records once
    // this one is allocated.
    chunk.firstRecord = index == 0 ? 0 : _chunks[index - 1].lastRecord + 1;
    chunk.lastRecord = chunk.firstRecord - 1;
    _allocatedChunks = index + 1;
    return true;
}

int KorvexFileDataLoggerSaveBuffer::append(const unsigned char* record, int length) {
    if (_chunkCount == 0)
        return kFull;
    // A record never straddles a chunk here: chunks hold whole records.
    Chunk* chunk = &_chunks[_currentWriteChunk];
    if (!chunk->data)
        return kNoMemory;
    if (chunk->writePosition + length > chunk->size) {
        if (_currentWriteChunk + 1 >= _chunkCount)
            return kFull;
        if (!allocateChunk(_currentWriteChunk + 1))
            return kNoMemory;
        // Advanced only after the allocation succeeds, so after kNoMemory the next append tries
        // the same chunk again.
        ++_currentWriteChunk;
        chunk = &_chunks[_currentWriteChunk];
        if (length > chunk->size)
            return kFull;
    }
    std::memcpy(chunk->data.get() + chunk->writePosition, record, static_cast<std::size_t>(length));
    chunk->writePosition += length;
    // Assumes length equals _recordSize. With firstRecord 12, 8-byte records and 24 bytes used,
    // lastRecord is 12 + 3 - 1 = 14.
    chunk->lastRecord = chunk->firstRecord + chunk->writePosition / _recordSize - 1;
    return kDone;
}

int KorvexFileDataLoggerSaveBuffer::writeTo(std::FILE* file) const {
    if (file == nullptr)
        return kWriteFailed;
    for (int i = 0; i < _allocatedChunks; ++i) {
        const Chunk& chunk = _chunks[i];
        const std::size_t bytes = static_cast<std::size_t>(chunk.lastRecord - chunk.firstRecord + 1) *
                                  static_cast<std::size_t>(_recordSize);
        if (bytes > 0 && std::fwrite(chunk.data.get(), 1, bytes, file) != bytes)
            return kWriteFailed;
    }
    return kDone;
}

int KorvexFileDataLoggerSaveBuffer::getRecordCount() const {
    if (_allocatedChunks == 0)
        return 0;
    // lastRecord counts across chunks, so the newest chunk alone gives the total; an empty first
    // chunk gives -1 + 1 = 0.
    return _chunks[_allocatedChunks - 1].lastRecord + 1;
}

int KorvexFileDataLoggerSaveBuffer::readRecord(int index, unsigned char* out) const {
    const unsigned char* record = recordAt(index);
    if (record == nullptr) {
        std::memset(out, 0, static_cast<std::size_t>(_recordSize));
        return kBadIndex;
    }
    std::memcpy(out, record, static_cast<std::size_t>(_recordSize));
    return kDone;
}

const unsigned char* KorvexFileDataLoggerSaveBuffer::recordAt(int index) const {
    if (index < 0 || index >= getRecordCount() || _recordsPerChunk == 0)
        return nullptr;
    // With 12 records of 8 bytes per chunk, index 30 falls in chunk 2, whose firstRecord is 24, at
    // byte offset 48.
    const Chunk& chunk = _chunks[index / _recordsPerChunk];
    return chunk.data.get() + static_cast<std::size_t>(index - chunk.firstRecord) * _recordSize;
}
