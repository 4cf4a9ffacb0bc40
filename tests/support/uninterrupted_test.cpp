// The blocking calls of uninterrupted.h under a hail of signals whose
// handler has no SA_RESTART: each goes on to its real outcome, where the
// plain call gives up with EINTR. The peers are real: a socket pair, a pipe,
// a child process, a loopback listener whose queue is full.
#include <support/uninterrupted.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
/* Signals a worker thread (SIGUSR1, no SA_RESTART) every 2 ms until its
 * body returns; after the first iReleaseAfter signals (by default 25, when
 * the body is most likely blocked) it runs fnRelease once, which gives the
 * body its outcome. */
class classSignalHail
{
public:
	classSignalHail()
	{
		struct sigaction theAction;
		memset(&theAction, 0, sizeof(theAction));
		theAction.sa_handler = [](int) {};
		sigemptyset(&theAction.sa_mask);
		sigaction(SIGUSR1, &theAction, &thePrevious);
	}
	~classSignalHail() { sigaction(SIGUSR1, &thePrevious, nullptr); }

	void Run(const std::function<void()> &fnBody, const std::function<void()> &fnRelease, int iReleaseAfter = 25)
	{
		std::atomic<bool> bDone{false};
		std::thread worker([&] {
			fnBody();
			bDone = true;
		});
		/* Bounded: a body that never returns fails the test by its outcome. */
		for (int i = 0; !bDone && i < 5000; ++i)
		{
			pthread_kill(worker.native_handle(), SIGUSR1);
			++nSignals;
			if (nSignals == iReleaseAfter)
				fnRelease();
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		if (nSignals < iReleaseAfter)
			fnRelease();
		worker.join();
	}

	int nSignals = 0;

private:
	struct sigaction thePrevious;
};

struct structPair
{
	structPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
	~structPair()
	{
		close(fd[0]);
		close(fd[1]);
	}
	int fd[2] = {-1, -1};
};

sockaddr_in Loopback(uint16_t wPort)
{
	sockaddr_in a = {};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	a.sin_port = htons(wPort);
	return a;
}

/* A loopback listener whose accept queue is full: a further connect waits
 * in the kernel (its SYN is dropped and sent again) until Drain makes room. */
class classFullListener
{
public:
	classFullListener()
	{
		iListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in a = Loopback(0);
		socklen_t n = sizeof(a);
		EXPECT_EQ(bind(iListen, (sockaddr *)&a, sizeof(a)), 0);
		EXPECT_EQ(listen(iListen, 0), 0);
		EXPECT_EQ(getsockname(iListen, (sockaddr *)&a, &n), 0);
		wPort = ntohs(a.sin_port);
		/* Backlog 0 queues one connection; that one fills the queue. */
		iQueued = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		EXPECT_EQ(connect(iQueued, (sockaddr *)&a, sizeof(a)), 0);
		/* The listener's half of it may be made a moment later: the queue
		 * is full once the listener reads as ready. */
		pollfd theReady = {iListen, POLLIN, 0};
		EXPECT_EQ(uninterrupted::Poll(&theReady, 1, 10000), 1);
	}
	~classFullListener()
	{
		for (int fd : {iListen, iQueued, iAccepted})
			if (fd >= 0)
				close(fd);
	}
	/* Takes the queued connection, so the waiting one gets in. */
	void Drain() { iAccepted = accept4(iListen, nullptr, nullptr, SOCK_CLOEXEC); }
	/* The next connection taken from the queue: the one that waited. */
	int AcceptNext() { return uninterrupted::Accept(iListen, nullptr, nullptr, SOCK_CLOEXEC); }

	uint16_t wPort = 0;

private:
	int iListen = -1, iQueued = -1, iAccepted = -1;
};

// The hail reaches the calls: made plainly, they give up. A worker that is
// slow to reach its call must still meet a signal there, so the outcome is
// given only after seconds of hail, when the call has long given up.
TEST(UninterruptedCalls, PlainCallsGiveUpWithEINTR)
{
	const int iReleaseAfter = 2500;
	{
		structPair thePair;
		classSignalHail theHail;
		ssize_t n = 0;
		int iError = 0;
		char c = 0;
		theHail.Run(
			[&] {
				n = ::recv(thePair.fd[0], &c, 1, 0);
				iError = errno;
			},
			[&] { ASSERT_EQ(write(thePair.fd[1], "x", 1), 1); }, iReleaseAfter);
		EXPECT_EQ(n, -1) << "recv";
		EXPECT_EQ(iError, EINTR);
	}
	{
		classFullListener theListener;
		int fdClient = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in a = Loopback(theListener.wPort);
		classSignalHail theHail;
		int iResult = -2, iError = 0;
		theHail.Run(
			[&] {
				iResult = ::connect(fdClient, (sockaddr *)&a, sizeof(a));
				iError = errno;
			},
			[&] { theListener.Drain(); }, iReleaseAfter);
		EXPECT_EQ(iResult, -1) << "connect";
		EXPECT_EQ(iError, EINTR);
		close(fdClient);
	}
}

// Every call that is made again after EINTR, each blocked on a real peer
// until the hail has gone on for a while.
TEST(UninterruptedCalls, RetriedCallsReachTheirOutcome)
{
	{
		structPair thePair;
		classSignalHail theHail;
		char c = 0;
		ssize_t n = 0;
		theHail.Run([&] { n = uninterrupted::Recv(thePair.fd[0], &c, 1, 0); },
					[&] { ASSERT_EQ(write(thePair.fd[1], "r", 1), 1); });
		EXPECT_EQ(n, 1) << "recv";
		EXPECT_EQ(c, 'r');
		EXPECT_GE(theHail.nSignals, 25);
	}
	{
		int fd[2];
		ASSERT_EQ(pipe2(fd, O_CLOEXEC), 0);
		classSignalHail theHail;
		char c = 0;
		ssize_t n = 0;
		theHail.Run([&] { n = uninterrupted::Read(fd[0], &c, 1); }, [&] { ASSERT_EQ(write(fd[1], "p", 1), 1); });
		EXPECT_EQ(n, 1) << "read";
		EXPECT_EQ(c, 'p');
		close(fd[0]);
		close(fd[1]);
	}
	{
		/* A child that waits for a byte on a pipe, then exits with 7. */
		int fd[2];
		ASSERT_EQ(pipe2(fd, O_CLOEXEC), 0);
		pid_t pid = fork();
		if (pid == 0)
		{
			char c;
			_exit(uninterrupted::Read(fd[0], &c, 1) == 1 ? 7 : 1);
		}
		ASSERT_GT(pid, 0);
		classSignalHail theHail;
		int iStatus = 0;
		pid_t waited = 0;
		theHail.Run([&] { waited = uninterrupted::WaitPid(pid, &iStatus, 0); },
					[&] { ASSERT_EQ(write(fd[1], "w", 1), 1); });
		EXPECT_EQ(waited, pid) << "waitpid";
		EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 7);
		close(fd[0]);
		close(fd[1]);
	}
	{
		classFullListener theListener;
		classSignalHail theHail;
		int fdServed = -1;
		int fdClient = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in a = Loopback(theListener.wPort);
		/* The accept of the waiting connection, once the queued one is taken. */
		theHail.Run([&] { theListener.Drain(); fdServed = theListener.AcceptNext(); },
					[&] { ASSERT_EQ(connect(fdClient, (sockaddr *)&a, sizeof(a)), 0); });
		EXPECT_GE(fdServed, 0) << "accept";
		if (fdServed >= 0)
			close(fdServed);
		close(fdClient);
	}
}

// A connect cut short goes on in the kernel: the helper waits for it, and
// the connection that stands is the one the listener takes, not a second.
TEST(UninterruptedCalls, InterruptedConnectEndsConnected)
{
	classFullListener theListener;
	int fdClient = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(fdClient, 0);
	sockaddr_in a = Loopback(theListener.wPort);
	classSignalHail theHail;
	int iResult = -2;
	theHail.Run([&] { iResult = uninterrupted::Connect(fdClient, (sockaddr *)&a, sizeof(a)); },
				[&] { theListener.Drain(); });
	EXPECT_EQ(iResult, 0) << strerror(errno);
	int fdServed = theListener.AcceptNext();
	ASSERT_GE(fdServed, 0);
	ASSERT_EQ(uninterrupted::Send(fdClient, "c", 1, MSG_NOSIGNAL), 1);
	char c = 0;
	EXPECT_EQ(uninterrupted::Recv(fdServed, &c, 1, 0), 1);
	EXPECT_EQ(c, 'c');
	close(fdServed);
	close(fdClient);
}

// The outcome of a connect that was refused after it was cut short is the
// refusal, read from the socket's error.
TEST(UninterruptedCalls, InterruptedConnectToAClosedListenerFails)
{
	classFullListener *ptrListener = new classFullListener;
	int fdClient = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in a = Loopback(ptrListener->wPort);
	classSignalHail theHail;
	int iResult = -2, iError = 0;
	theHail.Run(
		[&] {
			iResult = uninterrupted::Connect(fdClient, (sockaddr *)&a, sizeof(a));
			iError = errno;
		},
		[&] {
			delete ptrListener;
			ptrListener = nullptr;
		});
	EXPECT_EQ(iResult, -1);
	EXPECT_EQ(iError, ECONNREFUSED) << strerror(iError);
	close(fdClient);
}

// A wait with a limit goes on for the time that is left: the hail never
// ends it early, the data ends it.
TEST(UninterruptedCalls, PollWaitsThroughSignalsForData)
{
	structPair thePair;
	classSignalHail theHail;
	int iReady = -2;
	pollfd theEnd = {thePair.fd[0], POLLIN, 0};
	theHail.Run([&] { iReady = uninterrupted::Poll(&theEnd, 1, 60000); },
				[&] { ASSERT_EQ(write(thePair.fd[1], "d", 1), 1); });
	EXPECT_EQ(iReady, 1);
	EXPECT_TRUE(theEnd.revents & POLLIN);
	EXPECT_GE(theHail.nSignals, 25);
}

TEST(UninterruptedCalls, PollWithoutDataEndsWithTheLimit)
{
	structPair thePair;
	classSignalHail theHail;
	int iReady = -2;
	pollfd theEnd = {thePair.fd[0], POLLIN, 0};
	theHail.Run([&] { iReady = uninterrupted::Poll(&theEnd, 1, 300); }, [] {});
	EXPECT_EQ(iReady, 0);
	EXPECT_GT(theHail.nSignals, 1);
}
} // namespace
