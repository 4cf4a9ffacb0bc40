// Table-driven state machine: cells, transitions with outputs and actions,
// refusals outside the table, the printed table and the TAP controller walk.
#include <include/common/classapilibrary.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// What the actions saw: the argument they were given and, through it, the
// state the machine was in when they ran.
struct ActionLog
{
	classStateMachine *ptrMachine = nullptr;
	std::vector<apiDWORD> statesSeen;
	int calls = 0;
};

enAPIReturnCodes RecordAction(void *ptrArgument)
{
	ActionLog *log = static_cast<ActionLog *>(ptrArgument);
	log->calls++;
	log->statesSeen.push_back(log->ptrMachine ? log->ptrMachine->dwCurrentState : 0xFFFFFFFFu);
	return ecAPIFunctionFailed; // ignored by the machine
}

// The IEEE 1149.1 TAP controller: next state for TMS 0 and TMS 1.
const apiDWORD kTapNext[16][2] = {
	{1, 0}, {1, 2}, {3, 9}, {4, 5}, {4, 5}, {6, 8}, {6, 7}, {4, 8},
	{1, 2}, {10, 0}, {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2},
};

void BuildTap(classStateMachine &sm)
{
	for (apiDWORD q = 0; q < 16; ++q)
		for (apiDWORD x = 0; x < 2; ++x)
			ASSERT_EQ(sm.SetElement(q, x, kTapNext[q][x], 0, RecordAction), ecAPIFunctionSuccessful);
}

TEST(StateMachineTable, FreshMachineAnswersZeroAndRunsNothing)
{
	const struct
	{
		apiDWORD states, stimuli, initial;
	} shapes[] = {{1, 1, 0}, {16, 2, 0}, {4, 3, 3}, {2, 5, 1}};
	for (const auto &shape : shapes)
	{
		SCOPED_TRACE(testing::Message() << shape.states << "x" << shape.stimuli);
		classStateMachine sm(shape.states, shape.stimuli, shape.initial);
		EXPECT_EQ(sm.dwNStates, shape.states);
		EXPECT_EQ(sm.dwNStimuli, shape.stimuli);
		EXPECT_EQ(sm.dwCurrentState, shape.initial);
		ASSERT_NE(sm.ptrStateSpace, nullptr);
		for (apiDWORD i = 0; i < shape.states * shape.stimuli; ++i)
		{
			EXPECT_EQ(sm.ptrStateSpace[i].dwNextState, 0u);
			EXPECT_EQ(sm.ptrStateSpace[i].dwOutput, 0u);
			EXPECT_EQ(sm.ptrStateSpace[i].pfnFunction, nullptr);
		}
		apiDWORD output = 0xAAAAAAAAu;
		EXPECT_EQ(sm.Transition(shape.stimuli - 1, nullptr, &output), ecAPIFunctionSuccessful);
		EXPECT_EQ(output, 0u);
		EXPECT_EQ(sm.dwCurrentState, 0u);
	}
}

TEST(StateMachineTable, CellsLieStateByStateStimulusZeroFirst)
{
	classStateMachine sm(3, 4, 0);
	ASSERT_EQ(sm.SetElement(2, 1, 7, 0x55, RecordAction), ecAPIFunctionSuccessful);
	EXPECT_EQ(sm.ptrStateSpace[1 + 2 * 4].dwNextState, 7u);
	EXPECT_EQ(sm.ptrStateSpace[1 + 2 * 4].dwOutput, 0x55u);
	EXPECT_EQ(sm.ptrStateSpace[1 + 2 * 4].pfnFunction, &RecordAction);
	apiDWORD output = 0;
	EXPECT_EQ(sm.ReturnOutput(2, 1, &output), ecAPIFunctionSuccessful);
	EXPECT_EQ(output, 0x55u);
	EXPECT_EQ(sm.ReturnOutput(2, 1, nullptr), ecAPIFunctionSuccessful);
	// A cell can be refilled, the action removed.
	ASSERT_EQ(sm.SetElement(2, 1, 1, 0x66, nullptr), ecAPIFunctionSuccessful);
	ActionLog log;
	EXPECT_EQ(sm.Jump(2, 1, &log), ecAPIFunctionSuccessful);
	EXPECT_EQ(log.calls, 0);
}

TEST(StateMachineTransition, OutputAndActionBelongToTheOldState)
{
	classStateMachine sm(3, 2, 0);
	ActionLog log;
	log.ptrMachine = &sm;
	ASSERT_EQ(sm.SetElement(0, 1, 2, 0x1234, RecordAction), ecAPIFunctionSuccessful);
	ASSERT_EQ(sm.SetElement(2, 0, 1, 0x99, RecordAction), ecAPIFunctionSuccessful);

	apiDWORD output = 0;
	EXPECT_EQ(sm.Transition(1, &log, &output), ecAPIFunctionSuccessful);
	EXPECT_EQ(output, 0x1234u);
	EXPECT_EQ(sm.dwCurrentState, 2u);
	// A null output pointer is accepted; the output is skipped.
	EXPECT_EQ(sm.Transition(0, &log, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(sm.dwCurrentState, 1u);
	EXPECT_EQ(log.calls, 2);
	EXPECT_EQ(log.statesSeen, (std::vector<apiDWORD>{0, 2}));

	// Jump runs the action of any cell without moving.
	EXPECT_EQ(sm.Jump(0, 1, &log), ecAPIFunctionSuccessful);
	EXPECT_EQ(sm.dwCurrentState, 1u);
	EXPECT_EQ(log.calls, 3);
}

// Outside the table: refused by the cell operations, swallowed by Transition,
// which then changes neither state nor output and runs nothing.
TEST(StateMachineTransition, CellsOutsideTheTableAreRefused)
{
	classStateMachine sm(16, 2, 0);
	BuildTap(sm);
	ActionLog log;
	apiDWORD output = 0xBEEFu;
	const struct
	{
		apiDWORD state, stimulus;
	} outside[] = {{16, 0}, {0, 2}, {16, 2}, {0xFFFFFFFFu, 0}, {0, 0xFFFFFFFFu}, {0x80000000u, 1}};
	for (const auto &cell : outside)
	{
		SCOPED_TRACE(testing::Message() << cell.state << "," << cell.stimulus);
		EXPECT_EQ(sm.SetElement(cell.state, cell.stimulus, 3, 3, RecordAction), ecAPIFunctionFailed);
		EXPECT_EQ(sm.Jump(cell.state, cell.stimulus, &log), ecAPIFunctionFailed);
		EXPECT_EQ(sm.ReturnOutput(cell.state, cell.stimulus, &output), ecAPIFunctionFailed);
	}
	EXPECT_EQ(sm.Transition(2, &log, &output), ecAPIFunctionSuccessful);
	EXPECT_EQ(sm.dwCurrentState, 0u);
	EXPECT_EQ(output, 0xBEEFu);
	EXPECT_EQ(log.calls, 0);

	// A current state outside the table stays where it is.
	classStateMachine lost(16, 2, 40);
	BuildTap(lost);
	EXPECT_EQ(lost.Transition(1, &log, &output), ecAPIFunctionSuccessful);
	EXPECT_EQ(lost.dwCurrentState, 40u);
	EXPECT_EQ(output, 0xBEEFu);
	EXPECT_EQ(log.calls, 0);
}

// States x stimuli that wrap around in 32 bits (to 1 and to 0) must not
// give a small table that is then indexed as a large one.
TEST(StateMachineTable, SizeThatWrapsIn32BitsBuildsNoTable)
{
	const struct
	{
		apiDWORD states, stimuli;
	} shapes[] = {{0xFFFFFFFFu, 0xFFFFFFFFu}, {0x80000000u, 0x40000000u}};
	for (const auto &shape : shapes)
	{
		SCOPED_TRACE(testing::Message() << shape.states << "x" << shape.stimuli);
		classStateMachine sm(shape.states, shape.stimuli, 0);
		EXPECT_EQ(sm.ptrStateSpace, nullptr);
		EXPECT_EQ(sm.SetElement(5, 5, 1, 1, RecordAction), ecAPIFunctionFailed);
		EXPECT_EQ(sm.SetElement(0, 0, 1, 1, RecordAction), ecAPIFunctionFailed);
		apiDWORD output = 7;
		EXPECT_EQ(sm.Transition(0, nullptr, &output), ecAPIFunctionSuccessful);
		EXPECT_EQ(output, 7u);
		EXPECT_EQ(sm.dwCurrentState, 0u);
		testing::internal::CaptureStdout();
		EXPECT_EQ(sm.DisplaySpace(), ecAPIFunctionSuccessful);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	}

	// An empty dimension is a table of no cells.
	classStateMachine none(8, 0, 0);
	EXPECT_EQ(none.SetElement(0, 0, 1, 1, nullptr), ecAPIFunctionFailed);
	testing::internal::CaptureStdout();
	EXPECT_EQ(none.DisplaySpace(), ecAPIFunctionSuccessful);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(StateMachineTable, DimensionsRaisedByCallerStayBoundedByTheTable)
{
	classStateMachine sm(2, 2, 0);
	sm.dwNStates = 1000;
	sm.dwNStimuli = 1000;
	EXPECT_EQ(sm.SetElement(999, 999, 1, 1, nullptr), ecAPIFunctionFailed);
	EXPECT_EQ(sm.SetElement(1, 1, 1, 1, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(sm.ptrStateSpace[3].dwNextState, 1u);
}

TEST(StateMachineDisplay, PrintsEveryCellStateByState)
{
	classStateMachine sm(16, 2, 0);
	BuildTap(sm);
	ASSERT_EQ(sm.SetElement(15, 1, 2, 0xFFFFFFFFu, nullptr), ecAPIFunctionSuccessful);
	std::string expected;
	for (int q = 0; q < 16; ++q)
		for (int x = 0; x < 2; ++x)
			expected += "On Stimuli " + std::to_string(x) + " while in State " + std::to_string(q) +
						", the state machine transitions to State " + std::to_string(kTapNext[q][x]) +
						" and Outputs " + (q == 15 && x == 1 ? "-1" : "0") + "\n";
	testing::internal::CaptureStdout();
	EXPECT_EQ(sm.DisplaySpace(), ecAPIFunctionSuccessful);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out, expected);
	const std::string first =
		"On Stimuli 0 while in State 0, the state machine transitions to State 1 and Outputs 0\n"
		"On Stimuli 1 while in State 0, the state machine transitions to State 0 and Outputs 0\n";
	EXPECT_EQ(out.substr(0, first.size()), first);
}

struct TapPath
{
	apiDWORD start;
	std::vector<apiDWORD> tms;
	apiDWORD end;
};

TEST(StateMachineTap, WalksTheTapControllerTable)
{
	std::vector<TapPath> paths = {
		{0, {0}, 1},
		{1, {1, 1, 0, 0}, 11},
		{1, {1, 0, 0}, 4},
		{4, {1, 0, 1, 0}, 4},		   // Exit1-DR, Pause-DR, Exit2-DR, Shift-DR
		{11, {1, 1, 0}, 1},			   // Exit1-IR, Update-IR, Run-Test/Idle
		{1, {1, 1, 1, 1}, 0},		   // through Select-IR to Test-Logic-Reset
		{0, {1, 1, 1}, 0},
	};
	for (apiDWORD q = 0; q < 16; ++q)
		paths.push_back({q, {1, 1, 1, 1, 1}, 0});
	for (const auto &path : paths)
	{
		SCOPED_TRACE(testing::Message() << "from " << path.start);
		classStateMachine sm(16, 2, path.start);
		BuildTap(sm);
		ActionLog log;
		log.ptrMachine = &sm;
		std::vector<apiDWORD> expectedSeen;
		apiDWORD q = path.start;
		for (apiDWORD tms : path.tms)
		{
			expectedSeen.push_back(q);
			q = kTapNext[q][tms];
			EXPECT_EQ(sm.Transition(tms, &log, nullptr), ecAPIFunctionSuccessful);
			EXPECT_EQ(sm.dwCurrentState, q);
		}
		EXPECT_EQ(sm.dwCurrentState, path.end);
		EXPECT_EQ(log.statesSeen, expectedSeen);
	}
}

// An action that moves the same machine: the outer transition's last step
// applies the cell of the state the action left behind.
struct NestedArgument
{
	classStateMachine *ptrMachine;
	int depth;
};

enAPIReturnCodes NestedAction(void *ptrArgument)
{
	NestedArgument *arg = static_cast<NestedArgument *>(ptrArgument);
	if (arg->depth++ == 0)
		arg->ptrMachine->Transition(0, arg, nullptr);
	return ecAPIFunctionSuccessful;
}

TEST(StateMachineTransition, NestedTransitionDecidesTheOuterStep)
{
	classStateMachine sm(3, 1, 0);
	ASSERT_EQ(sm.SetElement(0, 0, 1, 0, NestedAction), ecAPIFunctionSuccessful);
	ASSERT_EQ(sm.SetElement(1, 0, 2, 0, nullptr), ecAPIFunctionSuccessful);
	ASSERT_EQ(sm.SetElement(2, 0, 0, 0, nullptr), ecAPIFunctionSuccessful);
	NestedArgument arg = {&sm, 0};
	EXPECT_EQ(sm.Transition(0, &arg, nullptr), ecAPIFunctionSuccessful);
	EXPECT_EQ(arg.depth, 2);
	EXPECT_EQ(sm.dwCurrentState, 2u);
}

} // namespace
