/* The object module of the tutorial's payload: each load appends a line to
 * "tutorialmodule.log" in the working directory, so a test can count them. */
#include <stdio.h>

__attribute__((constructor)) static void TutorialModuleLoaded(void)
{
	FILE *fp = fopen("tutorialmodule.log", "a");
	if (fp != NULL)
	{
		fputs("loaded\n", fp);
		fclose(fp);
	}
}

const char *TutorialModuleGreeting(void)
{
	return "tutorial module";
}
