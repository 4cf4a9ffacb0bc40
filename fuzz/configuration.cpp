// The configuration server's side of an exchange, fed through a real
// connection on 127.0.0.1: the hailing record and the parts go through the
// checks of classtavconfigurationguard.h in the order the generated target
// server applies them (peer, record, receive of each part into its file,
// sizes and byte sums, install, discard), with the target channel. What is
// left out is only what follows a sound exchange in the server: the
// reconfiguration and the respawn.
//
// Input: one byte choosing the settings (part limit, allowed peers), then
// what the client sends: the 20-byte hailing record and the parts. The peer
// list parser is also given the bytes after the record as a setting.
#include <include/server/classtavconfigurationguard.h>

#include "fuzzsupport.h"
#include "loopback.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const char *const kPartLimits[] = {nullptr, "", "0", "64", "4096", "0x10", "12junk", "99999999999999999999"};
const char *const kPeers[] = {nullptr, "", "127.0.0.1", "10.0.0.1", "10.0.0.1, 127.0.0.1", "127.0.0.1x", ",,, \t"};

void SetSetting(const char *szName, const char *szValue)
{
	if (szValue == nullptr)
		unsetenv(szName);
	else
		setenv(szName, szValue, 1);
}

/* A setting to any text of the input. setenv keeps every value it was ever
 * given (a caller may still read an old one), so a new text per input would
 * grow the process without bound, to the fuzzer's memory limit in the end:
 * the setting is put as this buffer instead, rewritten in place. */
class classTextSetting
{
public:
	explicit classTextSetting(const char *szName) : szPrefix(std::string(szName) + "=") {}
	void Set(const std::string &szText)
	{
		std::string szEntry = szPrefix + szText;
		size_t n = std::min(szEntry.size(), sizeof(szBuffer) - 1);
		memcpy(szBuffer, szEntry.data(), n);
		szBuffer[n] = '\0';
		putenv(szBuffer);
	}

private:
	std::string szPrefix;
	char szBuffer[65536];
};

struct structEndpoint
{
	uint16_t wPort = 0;
	classTCPIPChannel *ptrChannel = nullptr;
	std::string szAddress = "127.0.0.1";
};

/* A server channel listening on a free loopback port. The port is free when
 * picked, but another program may bind it before the channel does: then the
 * channel has no listener, and another port is picked. */
classTCPIPChannel *NewListeningChannel(uint16_t *ptrPort)
{
	for (int iTry = 0; iTry < 100; ++iTry)
	{
		*ptrPort = fuzzsupport::FreeLoopbackPort(false);
		classTCPIPChannel *ptrChannel = new classTCPIPChannel(ecTCPIPChannelTypeServer, "127.0.0.1", *ptrPort);
		if (!ptrChannel->bChannelError && TAVChannelListenSocket(ptrChannel) >= 0)
			return ptrChannel;
		delete ptrChannel;
	}
	fprintf(stderr, "tavfuzz: the configuration channel cannot listen on any port\n");
	abort();
}

structEndpoint &Endpoint()
{
	static structEndpoint theEndpoint;
	if (theEndpoint.ptrChannel == nullptr)
	{
		/* The parts are written under their names in the working directory. */
		if (chdir(fuzzsupport::Scratch().Path("").c_str()) != 0)
			abort();
		theEndpoint.ptrChannel = NewListeningChannel(&theEndpoint.wPort);
		/* A refused peer makes the accept wait for the next one: the only client
		 * waits in the queue before each accept, so a short bound is enough. */
		theEndpoint.ptrChannel->dwAcceptTimeLimit = 1;
	}
	return theEndpoint;
}

/* The client's connect can return before the listener has queued the
 * connection (the last handshake segment is still on its way, which takes a
 * while on a loaded machine): the accept's short bound would then pass, and
 * the next input's accept would take this input's connection. */
void WaitUntilQueued(const structEndpoint &theEndpoint)
{
	pollfd theListener = {TAVChannelListenSocket(theEndpoint.ptrChannel), POLLIN, 0};
	if (uninterrupted::Poll(&theListener, 1, 10000) != 1)
	{
		fprintf(stderr, "tavfuzz: the configuration channel never saw the connection\n");
		abort();
	}
}

/* The exchange as the configuration server runs it, up to the install. */
void Exchange(classTCPIPChannel *ptrChannel, const char *szAddress)
{
	if (TAVAcceptConfigurationPeer(ptrChannel, szAddress) != ecAPIFunctionSuccessful)
		return;
	structPayloadHailingMessage theHailing = {};
	enAPIReturnCodes ecStatus = ptrChannel->ReceiveData(&theHailing, sizeof theHailing);
	if (ecStatus == ecAPIFunctionSuccessful)
		ecStatus = TAVCheckHailingMessage(&theHailing, 1);
	if (ecStatus == ecAPIFunctionSuccessful)
	{
		bool bError = false;
		if (theHailing.dwBitstreamSize != 0 &&
			ptrChannel->ReceiveDataToFile(CNSTTAVBITSTREAMPARTFILE, theHailing.dwBitstreamSize, 4096) !=
				ecAPIFunctionSuccessful)
			bError = true;
		if (theHailing.dwModuleSize != 0 &&
			ptrChannel->ReceiveDataToFile(CNSTTAVMODULEPARTFILE, theHailing.dwModuleSize, 4096) !=
				ecAPIFunctionSuccessful)
			bError = true;
		if (!bError)
			TAVInstallConfigurationParts(&theHailing);
	}
	TAVDiscardConfigurationParts();
	ptrChannel->CloseConnection();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	if (size < 1)
		return 0;
	structEndpoint &theEndpoint = Endpoint();
	const uint8_t bySettings = ptrData[0];
	SetSetting("TAVSERVER_PART_LIMIT", kPartLimits[bySettings % 8]);
	SetSetting("TAVSERVER_CONFIGURATION_PEERS", kPeers[(bySettings / 8) % 7]);

	int s = fuzzsupport::ConnectLoopback(theEndpoint.wPort);
	if (s < 0)
	{
		perror("tavfuzz: cannot connect to the configuration channel");
		abort();
	}
	fuzzsupport::SendAllAndShut(s, ptrData + 1, size - 1);
	WaitUntilQueued(theEndpoint);
	Exchange(theEndpoint.ptrChannel, theEndpoint.szAddress.c_str());
	fuzzsupport::CloseAtOnce(s);

	/* The peer list as a setting of any text. */
	if (size > 21)
	{
		std::string szList(reinterpret_cast<const char *>(ptrData) + 21, size - 21);
		szList.resize(strnlen(szList.c_str(), szList.size()));
		static classTextSetting thePeers("TAVSERVER_CONFIGURATION_PEERS"), theLimit("TAVSERVER_PART_LIMIT");
		thePeers.Set(szList);
		in_addr_t dwPeer;
		memcpy(&dwPeer, ptrData + 1, sizeof dwPeer);
		TAVConfigurationPeerAllowed(dwPeer, theEndpoint.szAddress.c_str());
		theLimit.Set(szList);
		TAVServerPartLimit();
	}
	return 0;
}
