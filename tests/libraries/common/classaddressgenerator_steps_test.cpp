// Step by step, the generator against the walk rules written out plainly:
// every field after every call, from states at the edges of the usual walk
// (only axis 0 moving) and with fields rewritten between steps, as callers
// may do. The generator takes shortcuts for the usual walk; they must never
// change a result.
#include <include/common/classvector.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

int32_t Add(int32_t a, int32_t b)
{
	return (int32_t)((uint32_t)a + (uint32_t)b);
}

// The rules, one axis at a time, nothing skipped.
struct Model
{
	apiDWORD dwOffset = 0;
	structDimension d[4];

	explicit Model(const classAddressGenerator &gen)
	{
		dwOffset = gen.dwOffset;
		memcpy(d, gen.theDimension, sizeof d);
	}

	static void Wrap(structDimension &a)
	{
		a.lwIndex = Add(a.lwIndex, a.lwIndexIncrement);
		a.lwCursor = a.lwIndex;
		a.lwModulus = Add(a.lwModulus, a.lwModulusIncrement);
	}

	void SequenceAddress()
	{
		for (structDimension &a : d)
		{
			if (a.lwCursor > Add(a.lwModulus, -1))
				Wrap(a);
			if (a.lwCursor < 0)
				Wrap(a);
		}
	}

	void CalculateOffset()
	{
		const uint32_t c0 = (uint32_t)d[0].lwCursor, c1 = (uint32_t)d[1].lwCursor;
		const uint32_t c2 = (uint32_t)d[2].lwCursor, c3 = (uint32_t)d[3].lwCursor;
		const uint32_t s0 = d[0].dwSize, s1 = d[1].dwSize, s2 = d[2].dwSize;
		dwOffset = c3 * s2 * s1 * s0 + c2 * s1 * s0 + c1 * s0 + c0;
		for (structDimension &a : d)
			a.lwCursor = Add(a.lwCursor, a.lwStride);
	}
};

// Field-by-field comparison, naming the first field that differs.
std::string Differs(const classAddressGenerator &gen, const Model &m)
{
	if (gen.dwOffset != m.dwOffset)
		return "dwOffset " + std::to_string(gen.dwOffset) + " != " + std::to_string(m.dwOffset);
	static const char *const names[8] = {"dwSize",	 "lwIndex",	  "lwIndexIncrement",	"lwOffset",
										 "lwStride", "lwModulus", "lwModulusIncrement", "lwCursor"};
	for (int i = 0; i < 4; ++i)
	{
		int32_t g[8], r[8];
		memcpy(g, &gen.theDimension[i], sizeof g);
		memcpy(r, &m.d[i], sizeof r);
		for (int f = 0; f < 8; ++f)
			if (g[f] != r[f])
				return "axis " + std::to_string(i) + " " + names[f] + " " + std::to_string(g[f]) +
					   " != " + std::to_string(r[f]);
	}
	return "";
}

// Axis 0 of the generated applications' walk and an outer axis at rest.
structDimension Linear(apiDWORD n)
{
	structDimension d;
	memset(&d, 0, sizeof d);
	d.dwSize = n;
	d.lwModulus = (int32_t)n;
	d.lwStride = 1;
	return d;
}

structDimension Rest()
{
	structDimension d;
	memset(&d, 0, sizeof d);
	d.dwSize = 1;
	d.lwModulus = 1;
	return d;
}

// Field f (0 = dwSize ... 7 = lwCursor) of an axis.
void SetField(structDimension &d, int f, int32_t value)
{
	int32_t fields[8];
	memcpy(fields, &d, sizeof fields);
	fields[f] = value;
	memcpy(&d, fields, sizeof fields);
}

const int32_t kEdges[] = {0, 1, -1, 2, 3, 7, 8, -8, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};

struct EdgeCase
{
	int axis; /* 0 to 3; 4: the same field of all three outer axes */
	int field;
	int32_t value;
};

std::string CaseName(const EdgeCase &c)
{
	return (c.axis == 4 ? std::string("outer axes") : "axis " + std::to_string(c.axis)) + " field " +
		   std::to_string(c.field) + " = " + std::to_string(c.value);
}

// One field of the usual walk set to an edge value, on one axis or on all
// three outer axes at once: every field in turn, then a few steps, each call
// checked on its own.
TEST(AddressGeneratorSteps, UsualWalkWithOneFieldAtAnEdgeFollowsTheRules)
{
	std::vector<EdgeCase> cases;
	for (int axis = 0; axis <= 4; ++axis)
		for (int field = 0; field < 8; ++field)
			for (int32_t value : kEdges)
				cases.push_back({axis, field, value});
	for (const EdgeCase &c : cases)
	{
		classAddressGenerator gen;
		gen.theDimension[0] = Linear(8);
		for (int i = 1; i < 4; ++i)
			gen.theDimension[i] = Rest();
		for (int i = (c.axis == 4 ? 1 : c.axis); i <= (c.axis == 4 ? 3 : c.axis); ++i)
			SetField(gen.theDimension[i], c.field, c.value);
		Model m(gen);
		for (int step = 0; step < 12; ++step)
		{
			gen.SequenceAddress();
			m.SequenceAddress();
			ASSERT_EQ(Differs(gen, m), "") << CaseName(c) << ", SequenceAddress of step " << step;
			gen.CalculateOffset();
			m.CalculateOffset();
			ASSERT_EQ(Differs(gen, m), "") << CaseName(c) << ", CalculateOffset of step " << step;
		}
	}
}

// Axis 0 at the ends of its range and at the 32-bit limits, outer axes at rest.
TEST(AddressGeneratorSteps, InnerAxisAtItsLimitsFollowsTheRules)
{
	const int32_t kModuli[] = {0, 1, 2, 5, -1, -5, INT32_MAX, INT32_MIN, INT32_MIN + 1};
	const int32_t kStrides[] = {0, 1, -1, 3, INT32_MAX, INT32_MIN};
	for (int32_t lwModulus : kModuli)
		for (int32_t lwStride : kStrides)
			for (int32_t lwCursor : {Add(lwModulus, -1), lwModulus, Add(lwModulus, 1), 0, -1, INT32_MAX, INT32_MIN})
			{
				classAddressGenerator gen;
				gen.theDimension[0] = Linear(4);
				gen.theDimension[0].lwModulus = lwModulus;
				gen.theDimension[0].lwStride = lwStride;
				gen.theDimension[0].lwCursor = lwCursor;
				gen.theDimension[0].lwIndex = 1;
				gen.theDimension[0].lwIndexIncrement = 1;
				gen.theDimension[0].lwModulusIncrement = -1;
				for (int i = 1; i < 4; ++i)
					gen.theDimension[i] = Rest();
				Model m(gen);
				for (int step = 0; step < 6; ++step)
				{
					gen.SequenceAddress();
					gen.CalculateOffset();
					m.SequenceAddress();
					m.CalculateOffset();
					ASSERT_EQ(Differs(gen, m), "") << "modulus " << lwModulus << " stride " << lwStride
												   << " cursor " << lwCursor << ", step " << step;
				}
			}
}

// Callers read and write the public fields between steps and may call
// either operation alone. A long seeded run of such calls and writes, from
// the usual walk, compared after every call.
TEST(AddressGeneratorSteps, FieldsRewrittenBetweenCallsFollowTheRules)
{
	std::mt19937 rng(20260116u);
	for (int run = 0; run < 40; ++run)
	{
		classAddressGenerator gen;
		gen.theDimension[0] = Linear(16);
		for (int i = 1; i < 4; ++i)
			gen.theDimension[i] = Rest();
		Model m(gen);
		for (int op = 0; op < 500; ++op)
		{
			const unsigned uChoice = rng() % 16;
			const char *what = "";
			if (uChoice < 10)
			{
				gen.SequenceAddress();
				gen.CalculateOffset();
				m.SequenceAddress();
				m.CalculateOffset();
				what = "step";
			}
			else if (uChoice == 10)
			{
				gen.SequenceAddress();
				m.SequenceAddress();
				what = "SequenceAddress alone";
			}
			else if (uChoice == 11)
			{
				gen.CalculateOffset();
				m.CalculateOffset();
				what = "CalculateOffset alone";
			}
			else if (uChoice == 12)
			{
				/* Put one axis back at rest, so the walk returns to the usual form. */
				const int axis = 1 + (int)(rng() % 3);
				gen.theDimension[axis] = Rest();
				m.d[axis] = Rest();
				what = "axis back at rest";
			}
			else
			{
				const int axis = (int)(rng() % 4);
				const int field = (int)(rng() % 8);
				const int32_t value = kEdges[rng() % (sizeof kEdges / sizeof kEdges[0])];
				SetField(gen.theDimension[axis], field, value);
				SetField(m.d[axis], field, value);
				what = "field written";
			}
			ASSERT_EQ(Differs(gen, m), "") << "run " << run << ", call " << op << " (" << what << ")";
		}
	}
}

} // namespace
