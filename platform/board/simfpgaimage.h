/*
 * simfpgaimage.h - the configuration image of the simulated FPGA and the
 * serial-vector (JBAC) stream that loads it over JTAG.
 *
 * Image layout (all numbers most significant byte first):
 *
 *   kPadBytes bytes 0xFF   ignored by the device while it looks for the sync
 *   4 bytes  kSyncWord
 *   4 bytes  payload length L (at most kMaxPayload)
 *   L bytes  payload
 *   4 bytes  CRC-32 (IEEE 802.3, as zlib) over the length field and payload
 *
 * A JBAC stream is a sequence of commands, an opcode byte and its operands;
 * 32-bit operands are most significant byte first; a bit vector of n bits
 * takes (n + 7) / 8 bytes, most significant byte first and right-aligned, and
 * is shifted least significant bit first. JbacStream writes such commands;
 * MakeJtagConfigurationStream writes the whole sequence that checks the
 * identification code, shifts an image into CFG_IN and starts the device.
 */
#ifndef PLATFORM_BOARD_SIMFPGAIMAGE_H
#define PLATFORM_BOARD_SIMFPGAIMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace board
{
namespace simfpga
{
constexpr uint32_t kSyncWord = 0x5AC3E10Fu;
constexpr size_t kPadBytes = 4;
constexpr uint32_t kMaxPayload = 256u << 20;

extern const uint32_t kCrcTable[256];

/* One byte into a running CRC register (start 0xFFFFFFFF; the CRC is the
 * register XOR 0xFFFFFFFF). */
inline uint32_t CrcStep(uint32_t dwRegister, uint8_t ucByte)
{
	return kCrcTable[(dwRegister ^ ucByte) & 0xFFu] ^ (dwRegister >> 8);
}

/* CRC-32 of `size` bytes, continuing from `dwPrevious` (0 to start). */
uint32_t Crc32(const uint8_t *ptrData, size_t size, uint32_t dwPrevious = 0);

/* Deterministic filler bytes for tests and benchmarks. */
std::vector<uint8_t> MakePayload(size_t size, uint32_t dwSeed);

/* The image that carries `payload`. */
std::vector<uint8_t> MakeImage(const std::vector<uint8_t> &payload);

uint8_t ReverseBits(uint8_t ucByte);

/* JBAC opcodes. */
enum JbacOpcode : uint8_t
{
	kOpCOMPLETE = 0,
	kOpTDOMASK = 1,
	kOpSIR = 2,
	kOpSDR = 3,
	kOpRUNTEST = 4,
	kOpREPEAT = 7,
	kOpSDRSIZE = 8,
	kOpSDRTDO = 9,
	kOpSETSDRMASKS = 10,
	kOpSDRINC = 11,
	kOpSDRB = 12,
	kOpSDRC = 13,
	kOpSDRE = 14,
	kOpSDRTDOB = 15,
	kOpSDRTDOC = 16,
	kOpSDRTDOE = 17,
	kOpSTATE = 18,
	kOpENDIR = 19,
	kOpENDDR = 20,
	kOpLASTCMD = 21
};

/* A bit-vector operand of `bits` bits holding `value` (bits up to 64). */
std::vector<uint8_t> BitVector(uint64_t value, uint32_t bits);

/* The operand that shifts `size` bytes in order, each byte most significant
 * bit first: the whole run mirrored bit for bit. */
std::vector<uint8_t> ShiftOrderOperand(const uint8_t *ptrBytes, size_t size);

class JbacStream
{
public:
	std::vector<uint8_t> vecBytes;

	JbacStream &Op(uint8_t ucOpcode);
	JbacStream &Byte(uint8_t ucByte);
	JbacStream &U32(uint32_t dwValue);
	JbacStream &Bytes(const std::vector<uint8_t> &bytes);

	JbacStream &Complete() { return Op(kOpCOMPLETE); }
	JbacStream &RunTest(uint32_t dwClocks) { return Op(kOpRUNTEST).U32(dwClocks); }
	JbacStream &SdrSize(uint32_t dwBits) { return Op(kOpSDRSIZE).U32(dwBits); }
	JbacStream &State(uint8_t ucState) { return Op(kOpSTATE).Byte(ucState); }
	JbacStream &EndIr(uint8_t ucState) { return Op(kOpENDIR).Byte(ucState); }
	JbacStream &EndDr(uint8_t ucState) { return Op(kOpENDDR).Byte(ucState); }
	/* Instruction of `length` bits, bytes in stream order, each LSB first. */
	JbacStream &Sir(uint8_t ucLength, const std::vector<uint8_t> &instruction);
	JbacStream &TdoMask(const std::vector<uint8_t> &mask) { return Op(kOpTDOMASK).Bytes(mask); }
	JbacStream &SdrTdo(const std::vector<uint8_t> &tdi, const std::vector<uint8_t> &tdo)
	{
		return Op(kOpSDRTDO).Bytes(tdi).Bytes(tdo);
	}
};

struct JtagStreamOptions
{
	uint32_t dwExpectedIdCode = 0x1A5C4093u;
	bool bCheckIdCode = true;
	size_t chunkBytes = 64 * 1024; /* bytes per SDRB/SDRC/SDRE command */
	bool bStartUp = true;          /* JSTART and its start-up clocks */
};

/* The stream that resets the TAP, checks the identification code, shifts
 * `image` into CFG_IN (first byte first, each byte MSB first), runs the
 * start-up instruction and ends with COMPLETE. */
std::vector<uint8_t> MakeJtagConfigurationStream(const std::vector<uint8_t> &image,
												 const JtagStreamOptions &options = {});

} // namespace simfpga
} // namespace board

#endif
