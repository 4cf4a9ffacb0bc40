// Shared main of the benchmarks: runs them all, then prints each figure as a
// ratio against its floor measured in the same run.
#include "benchratio.h"

#include <cstdio>
#include <map>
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

class Collector : public benchmark::ConsoleReporter
{
public:
	std::map<std::string, std::vector<Result>> figures;

	void ReportRuns(const std::vector<Run> &runs) override
	{
		ConsoleReporter::ReportRuns(runs);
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
	benchmark::RunSpecifiedBenchmarks(&collector);
	benchmark::Shutdown();

	std::printf("\n%-28s %-22s %10s %10s  %s\n", "figure", "subject", "ratio", "target", "");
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
			if (!floor)
			{
				std::printf("%-28s %-22s %10s %10s %s\n", fig.first.c_str(), r.subject.c_str(),
							"-", "-", counters.c_str());
				continue;
			}
			double ratio = floor->seconds > 0 ? r.seconds / floor->seconds : 0.0;
			if (target != benchratio::Targets().end())
				std::printf("%-28s %-22s %9.2fx %9.2fx  %s%s\n", fig.first.c_str(),
							r.subject.c_str(), ratio, target->second.maxRatio,
							ratio <= target->second.maxRatio ? "within target" : "OVER TARGET",
							counters.c_str());
			else
				std::printf("%-28s %-22s %9.2fx %10s %s\n", fig.first.c_str(),
							r.subject.c_str(), ratio, "-", counters.c_str());
		}
	}
	return 0;
}
