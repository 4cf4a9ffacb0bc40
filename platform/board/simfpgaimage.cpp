/*
 * simfpgaimage.cpp - images of the simulated FPGA and the JBAC streams that
 * load them.
 */
#include "simfpgaimage.h"
#include "simfpga.h"

namespace board
{
namespace simfpga
{

namespace
{
// Builds at compile time the 256 entries that CrcStep indexes with the low byte of register XOR
// input: each entry is its index shifted right eight times, XORed with the constant whenever a one
// bit falls out.
struct CrcTable
{
	uint32_t dw[256];
	constexpr CrcTable() : dw()
	{
		for (uint32_t n = 0; n < 256; ++n)
		{
			uint32_t c = n;
			for (int k = 0; k < 8; ++k)
				c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
			dw[n] = c;
		}
	}
};
// Being constexpr, its entries are constant expressions, so kCrcTable is filled at compile time
// and does not depend on the order in which static objects are initialised.
constexpr CrcTable kTable;

// Most significant byte first, the order of every image and JBAC field: 0x01020304 appends 01 02
// 03 04.
void PutU32(std::vector<uint8_t> &v, uint32_t dw)
{
	v.push_back(uint8_t(dw >> 24));
	v.push_back(uint8_t(dw >> 16));
	v.push_back(uint8_t(dw >> 8));
	v.push_back(uint8_t(dw));
}
} // namespace

// Each ROW gives four entries, so 64 rows fill all 256.
const uint32_t kCrcTable[256] = {
#define ROW(i) kTable.dw[i], kTable.dw[i + 1], kTable.dw[i + 2], kTable.dw[i + 3]
	ROW(0),   ROW(4),   ROW(8),   ROW(12),  ROW(16),  ROW(20),  ROW(24),  ROW(28),
	ROW(32),  ROW(36),  ROW(40),  ROW(44),  ROW(48),  ROW(52),  ROW(56),  ROW(60),
	ROW(64),  ROW(68),  ROW(72),  ROW(76),  ROW(80),  ROW(84),  ROW(88),  ROW(92),
	ROW(96),  ROW(100), ROW(104), ROW(108), ROW(112), ROW(116), ROW(120), ROW(124),
	ROW(128), ROW(132), ROW(136), ROW(140), ROW(144), ROW(148), ROW(152), ROW(156),
	ROW(160), ROW(164), ROW(168), ROW(172), ROW(176), ROW(180), ROW(184), ROW(188),
	ROW(192), ROW(196), ROW(200), ROW(204), ROW(208), ROW(212), ROW(216), ROW(220),
	ROW(224), ROW(228), ROW(232), ROW(236), ROW(240), ROW(244), ROW(248), ROW(252)
#undef ROW
};

uint32_t Crc32(const uint8_t *ptrData, size_t size, uint32_t dwPrevious)
{
	// Inverting on entry and exit lets calls chain: Crc32(b, nb, Crc32(a, na)) equals the CRC of a
	// followed by b, and 0 starts fresh.
	uint32_t r = dwPrevious ^ 0xFFFFFFFFu;
	for (size_t i = 0; i < size; ++i)
		r = CrcStep(r, ptrData[i]);
	return r ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> MakePayload(size_t size, uint32_t dwSeed)
{
	std::vector<uint8_t> v(size);
	// A zero state would stay zero under these shifts and fill the payload with zeros, so seed 0
	// is replaced.
	uint32_t x = dwSeed ? dwSeed : 0x9E3779B9u;
	for (size_t i = 0; i < size; ++i)
	{
		x ^= x << 13;
		x ^= x >> 17;
		x ^= x << 5;
		v[i] = uint8_t(x >> 24);
	}
	return v;
}

std::vector<uint8_t> MakeImage(const std::vector<uint8_t> &payload)
{
	std::vector<uint8_t> v;
	// The 12 bytes are the sync, length and CRC words.
	v.reserve(payload.size() + kPadBytes + 12);
	v.insert(v.end(), kPadBytes, 0xFF);
	PutU32(v, kSyncWord);
	// The CRC starts here, so it covers the length field and payload but not the padding or sync
	// word.
	size_t lengthAt = v.size();
	PutU32(v, uint32_t(payload.size()));
	v.insert(v.end(), payload.begin(), payload.end());
	PutU32(v, Crc32(v.data() + lengthAt, v.size() - lengthAt));
	return v;
}

uint8_t ReverseBits(uint8_t b)
{
	// Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, then 0x40, then 0x80.
	b = uint8_t((b & 0xF0u) >> 4 | (b & 0x0Fu) << 4);
	b = uint8_t((b & 0xCCu) >> 2 | (b & 0x33u) << 2);
	b = uint8_t((b & 0xAAu) >> 1 | (b & 0x55u) << 1);
	return b;
}

std::vector<uint8_t> BitVector(uint64_t value, uint32_t bits)
{
	size_t n = (size_t(bits) + 7) / 8;
	// The guard avoids a shift by 64; masking keeps the low bits, so value 0x1FF with 8 bits gives
	// 0xFF.
	if (bits < 64)
		value &= (uint64_t(1) << bits) - 1;
	std::vector<uint8_t> v(n);
	for (size_t j = 0; j < n; ++j)
	{
		// Right-aligned, most significant byte first; bytes above bit 63 are zero, so with 72
		// bits, byte 0 (shift 64) is 0.
		size_t shift = 8 * (n - 1 - j);
		v[j] = shift < 64 ? uint8_t(value >> shift) : 0;
	}
	return v;
}

std::vector<uint8_t> ShiftOrderOperand(const uint8_t *ptrBytes, size_t size)
{
	std::vector<uint8_t> v(size);
	// The last operand byte is shifted first, LSB first, so reversing both byte and bit order
	// makes image byte 0's MSB go out first: {0x01, 0x02} becomes {0x40, 0x80}.
	for (size_t i = 0; i < size; ++i)
		v[size - 1 - i] = ReverseBits(ptrBytes[i]);
	return v;
}

JbacStream &JbacStream::Op(uint8_t ucOpcode)
{
	vecBytes.push_back(ucOpcode);
	return *this;
}

JbacStream &JbacStream::Byte(uint8_t ucByte)
{
	vecBytes.push_back(ucByte);
	return *this;
}

JbacStream &JbacStream::U32(uint32_t dwValue)
{
	PutU32(vecBytes, dwValue);
	return *this;
}

JbacStream &JbacStream::Bytes(const std::vector<uint8_t> &bytes)
{
	vecBytes.insert(vecBytes.end(), bytes.begin(), bytes.end());
	return *this;
}

JbacStream &JbacStream::Sir(uint8_t ucLength, const std::vector<uint8_t> &instruction)
{
	return Op(kOpSIR).Byte(ucLength).Bytes(instruction);
}

std::vector<uint8_t> MakeJtagConfigurationStream(const std::vector<uint8_t> &image,
												 const JtagStreamOptions &options)
{
	JbacStream s;
	s.vecBytes.reserve(image.size() + image.size() / 1024 + 256);
	s.State(1).EndIr(0).EndDr(0).RunTest(0);
	if (options.bCheckIdCode)
	{
		s.Sir(kIrLength, {kIDCODE});
		s.SdrSize(32);
		s.TdoMask(BitVector(0xFFFFFFFFu, 32));
		s.SdrTdo(BitVector(0, 32), BitVector(options.dwExpectedIdCode, 32));
	}
	s.Sir(kIrLength, {kCFG_IN});

	/* The first chunk enters Shift-DR, the last leaves it: at least two. */
	size_t chunk = options.chunkBytes ? options.chunkBytes : 1;
	// A single chunk would never leave Shift-DR; halving gives two, so a 10-byte image gives SDRB
	// 5 then SDRE 5.
	if (chunk >= image.size())
		chunk = image.size() > 1 ? image.size() / 2 : 1;
	size_t at = 0;
	uint32_t dwSize = 0;
	while (at < image.size())
	{
		size_t n = image.size() - at < chunk ? image.size() - at : chunk;
		uint8_t op = at == 0 ? kOpSDRB : at + n == image.size() ? kOpSDRE : kOpSDRC;
		// SDRSIZE is written only when the length changes: 10 bytes in 4-byte chunks give SDRSIZE
		// 32 once, then SDRSIZE 16 before the last chunk.
		if (dwSize != uint32_t(8 * n))
		{
			dwSize = uint32_t(8 * n);
			s.SdrSize(dwSize);
		}
		std::vector<uint8_t> operand = ShiftOrderOperand(image.data() + at, n);
		s.Op(op).Bytes(operand);
		at += n;
	}

	if (options.bStartUp)
	{
		s.RunTest(kStartupClocks + 4);
		s.Sir(kIrLength, {kJSTART});
		s.RunTest(0);
	}
	s.Complete();
	return std::move(s.vecBytes);
}

} // namespace simfpga
} // namespace board
