// Shared main of the benchmarks: runs them all, then prints each figure as a
// ratio against its floor measured in the same run, one line per figure.
//
// Google Benchmark's own table of every run is not printed (--benchmark_out=
// <file> still writes it). The verdict of a figure is coloured only when
// standard output is a terminal, or when TAV_BENCH_COLOUR=1 says the output
// ends on one (bench/run). With TAV_BENCH_SUMMARY=<file> every figure is also
// appended to that file as "<within|over|none> <figure>/<subject> <ratio>
// <target>", from which bench/run writes its summary, and the column heading
// is left to the caller.
#include "benchratio.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace benchratio
{
namespace
{
struct Target
{
	double maxRatio;
	std::string text;
};

std::map<std::string, Target> &Targets()
{
	static std::map<std::string, Target> m;
	return m;
}

struct Result
{
	std::string subject;
	double seconds;
	std::map<std::string, double> counters;
};

/* Collects the runs; prints nothing of its own. */
class Collector : public benchmark::BenchmarkReporter
{
public:
	std::map<std::string, std::vector<Result>> figures;

	bool ReportContext(const Context &) override { return true; }
	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const Run &run : runs)
		{
			if (run.run_type != Run::RT_Iteration || run.error_occurred)
				continue;
			std::string name = run.benchmark_name();
			std::string::size_type slash = name.find('/');
			if (slash == std::string::npos)
				continue;
			Result r;
			r.subject = name.substr(slash + 1);
			std::string::size_type extra = r.subject.find('/');
			if (extra != std::string::npos)
				r.subject = r.subject.substr(0, extra);
			r.seconds = run.GetAdjustedRealTime();
			for (const auto &c : run.counters)
				r.counters[c.first] = c.second.value;
			figures[name.substr(0, slash)].push_back(r);
		}
	}
};
bool Colour()
{
	const char *szForce = std::getenv("TAV_BENCH_COLOUR");
	if (szForce && *szForce)
		return std::strcmp(szForce, "0") != 0;
	const char *szTerm = std::getenv("TERM");
	return isatty(fileno(stdout)) && !(szTerm && std::strcmp(szTerm, "dumb") == 0);
}
} // namespace

int RegisterTarget(const char *figure, double maxRatio, const char *text)
{
	Targets()[figure] = Target{maxRatio, text};
	return 0;
}
} // namespace benchratio

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	benchratio::Collector collector;
	/* Under bench/run a filter leaves most executables without a match; the
	 * library's note that says so for each would bury the figures. */
	std::ostringstream unmatched;
	const char *szSummary = std::getenv("TAV_BENCH_SUMMARY");
	if (szSummary && *szSummary)
		collector.SetErrorStream(&unmatched);
	benchmark::RunSpecifiedBenchmarks(&collector);
	benchmark::Shutdown();

	const bool bColour = benchratio::Colour();
	const char *szSummaryPath = std::getenv("TAV_BENCH_SUMMARY");
	std::FILE *fpSummary = szSummaryPath && *szSummaryPath ? std::fopen(szSummaryPath, "a") : nullptr;
	if (szSummaryPath && *szSummaryPath && !fpSummary)
		std::fprintf(stderr, "cannot append to %s\n", szSummaryPath);
	if (!fpSummary)
		std::printf("%-28s %-22s %10s %10s\n", "figure", "subject", "ratio", "target");
	const char *szGreen = bColour ? "\033[32m" : "", *szRed = bColour ? "\033[1;31m" : "";
	const char *szReset = bColour ? "\033[0m" : "";
	for (const auto &fig : collector.figures)
	{
		/* With repetitions every benchmark ran several times: each subject's
		 * fastest run against the floor's fastest run, the same rule on both
		 * sides, so a busy moment on either side does not decide the figure. */
		std::map<std::string, const benchratio::Result *> fastest;
		std::vector<std::string> order;
		for (const auto &r : fig.second)
		{
			const benchratio::Result *&best = fastest[r.subject];
			if (!best)
				order.push_back(r.subject);
			if (!best || r.seconds < best->seconds)
				best = &r;
		}
		const benchratio::Result *floor = fastest.count("floor") ? fastest["floor"] : nullptr;
		auto target = benchratio::Targets().find(fig.first);
		for (const std::string &subject : order)
		{
			if (subject == "floor")
				continue;
			const benchratio::Result &r = *fastest[subject];
			std::string counters;
			for (const auto &c : r.counters)
			{
				char buf[96];
				std::snprintf(buf, sizeof buf, " %s=%.4g", c.first.c_str(), c.second);
				counters += buf;
			}
			const bool bTarget = floor && target != benchratio::Targets().end();
			const double ratio = floor && floor->seconds > 0 ? r.seconds / floor->seconds : 0.0;
			const bool bWithin = bTarget && ratio <= target->second.maxRatio;
			char szRatio[32] = "-", szTarget[32] = "-";
			if (floor)
				std::snprintf(szRatio, sizeof szRatio, "%.2fx", ratio);
			if (bTarget)
				std::snprintf(szTarget, sizeof szTarget, "%.2fx", target->second.maxRatio);
			std::printf("%-28s %-22s %10s %10s", fig.first.c_str(), r.subject.c_str(), szRatio, szTarget);
			if (bTarget)
				std::printf("  %s%s%s", bWithin ? szGreen : szRed, bWithin ? "within target" : "OVER TARGET",
							szReset);
			std::printf("%s\n", counters.c_str());
			if (fpSummary)
				std::fprintf(fpSummary, "%s %s/%s %s %s\n", !bTarget ? "none" : bWithin ? "within" : "over",
							 fig.first.c_str(), r.subject.c_str(), szRatio, szTarget);
		}
	}
	std::fflush(stdout);
	if (fpSummary)
		std::fclose(fpSummary);
	return 0;
}
