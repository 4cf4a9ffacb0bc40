/*
 * classapilibrary.cpp
 *
 * Library banner, console spinner, Gaussian pairs, file opening and job
 * statements.
 */
#include <include/common/classapilibrary.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

classAPILibrary::classAPILibrary()
{
	szRevisionLevel[0] = '\0';
}

classAPILibrary::classAPILibrary(void *ptrArgument0, void *ptrArgument1)
{
	(void)ptrArgument0;
	(void)ptrArgument1;
	szRevisionLevel[0] = '\0';
}

classAPILibrary::~classAPILibrary()
{
}

enAPIReturnCodes classAPILibrary::ReportRevisionLevel()
{
	printf("This TAV API Library was last built on %s at %s\n", __DATE__, __TIME__);
	strcpy(szRevisionLevel, CNSTclassAPILibraryREVISIONLEVEL);
	return ecAPIFunctionSuccessful;
}

enAPIReturnCodes classAPILibrary::ShowPinwheel()
{
	/* Shared by every object of the process: one counter, one start time. */
	static apiDWORD status = 0;
	static apiBOOL bFirst = TRUE;
	static int32_t dwTimeStart = 0;

	int32_t dwTimeNow = (int32_t)time(NULL);
	if (bFirst)
	{
		dwTimeStart = dwTimeNow;
		bFirst = FALSE;
	}

	time_t tElapsed = (time_t)(dwTimeNow - dwTimeStart);
	struct tm tmElapsed;
	gmtime_r(&tElapsed, &tmElapsed);

	static const char *const szFormats[4] = {
		"\r[-] %02d:%02d:%02d:%ld ",
		"\r[\\] %02d:%02d:%02d:%ld ",
		"\r[|] %02d:%02d:%02d:%ld ",
		"\r[/] %02d:%02d:%02d:%ld ",
	};
	printf(szFormats[(status % 8) / 2], tmElapsed.tm_hour, tmElapsed.tm_min, tmElapsed.tm_sec,
		   (long)status);
	/* The line never ends with a newline, so push it to the console now. */
	fflush(stdout);

	status++;
	return ecAPIFunctionSuccessful;
}

void classAPILibrary::GenerateGaussian(double *ptrGuass1, double *ptrGuass2)
{
	double dfltV1, dfltV2, dfltR;
	do
	{
		/* Scaled by the real range of rand(), which is far above 32767 here. */
		dfltV1 = 2.0 * ((double)rand() / (double)RAND_MAX) - 1.0;
		dfltV2 = 2.0 * ((double)rand() / (double)RAND_MAX) - 1.0;
		dfltR = dfltV1 * dfltV1 + dfltV2 * dfltV2;
	} while (dfltR > 1.0 || dfltR <= 0.0);

	double dfltFac = sqrt(log(dfltR) * -2.0 / dfltR);
	*ptrGuass1 = dfltFac * dfltV1;
	*ptrGuass2 = dfltFac * dfltV2;
}

FILE *classAPILibrary::FileFind(const char *filename, const char *mode)
{
	return fopen(filename, mode);
}

enAPIReturnCodes classAPILibrary::SubmitJob(const char *szJobStatement)
{
	(void)szJobStatement;
	return ecAPIFunctionSuccessful;
}
