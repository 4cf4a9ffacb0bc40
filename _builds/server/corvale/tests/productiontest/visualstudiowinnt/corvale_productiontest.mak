# Microsoft Developer Studio Generated NMAKE File, Based on corvale_productiontest.dsp
!IF "$(CFG)" == ""
CFG=corvale_productiontest - Win32 Debug
!MESSAGE No configuration specified. Defaulting to corvale_productiontest - Win32 Debug.
!ENDIF 

!IF "$(CFG)" != "corvale_productiontest - Win32 Release" && "$(CFG)" != "corvale_productiontest - Win32 Debug"
!MESSAGE Invalid configuration "$(CFG)" specified.
!MESSAGE You can specify a configuration when running NMAKE
!MESSAGE by defining the macro CFG on the command line. For example:
!MESSAGE 
!MESSAGE NMAKE /f "corvale_productiontest.mak" CFG="corvale_productiontest - Win32 Debug"
!MESSAGE 
!MESSAGE Possible choices for configuration are:
!MESSAGE 
!MESSAGE "corvale_productiontest - Win32 Release" (based on "Win32 (x86) Console Application")
!MESSAGE "corvale_productiontest - Win32 Debug" (based on "Win32 (x86) Console Application")
!MESSAGE 
!ERROR An invalid configuration is specified.
!ENDIF 

!IF "$(OS)" == "Windows_NT"
NULL=
!ELSE 
NULL=nul
!ENDIF 

CPP=cl.exe
RSC=rc.exe

!IF  "$(CFG)" == "corvale_productiontest - Win32 Release"

OUTDIR=.\../../../../../../bin/release/bin
INTDIR=.\../../../../../../objectfiles/release
# Begin Custom Macros
OutDir=.\../../../../../../bin/release/bin
# End Custom Macros

ALL : "$(OUTDIR)\corvale_productiontest.exe"


CLEAN :
	-@erase "$(INTDIR)\corvale_productiontest.obj"
	-@erase "$(INTDIR)\vc60.idb"
	-@erase "$(OUTDIR)\corvale_productiontest.exe"

"$(OUTDIR)" :
    if not exist "$(OUTDIR)/$(NULL)" mkdir "$(OUTDIR)"

"$(INTDIR)" :
    if not exist "$(INTDIR)/$(NULL)" mkdir "$(INTDIR)"

CPP_PROJ=/nologo /MD /W3 /GX /O2 /I "../../../../../../" /D "WIN32" /D "NDEBUG" /D "_CONSOLE" /D "_MBCS" /D "_AFXDLL" /Fo"$(INTDIR)\\" /Fd"$(INTDIR)\\" /FD /c 
BSC32=bscmake.exe
BSC32_FLAGS=/nologo /o"$(OUTDIR)\corvale_productiontest.bsc" 
BSC32_SBRS= \
	
LINK32=link.exe
LINK32_FLAGS=/nologo /subsystem:console /incremental:no /pdb:"$(OUTDIR)\corvale_productiontest.pdb" /machine:I386 /out:"$(OUTDIR)\corvale_productiontest.exe" 
LINK32_OBJS= \
	"$(INTDIR)\corvale_productiontest.obj"

"$(OUTDIR)\corvale_productiontest.exe" : "$(OUTDIR)" $(DEF_FILE) $(LINK32_OBJS)
    $(LINK32) @<<
  $(LINK32_FLAGS) $(LINK32_OBJS)
<<

SOURCE="$(InputPath)"
DS_POSTBUILD_DEP=$(INTDIR)\postbld.dep

ALL : $(DS_POSTBUILD_DEP)

# Begin Custom Macros
OutDir=.\../../../../../../bin/release/bin
# End Custom Macros

$(DS_POSTBUILD_DEP) : "$(OUTDIR)\corvale_productiontest.exe"
   call ..\..\bin\release\bin\template.bat
	echo Helper for Post-build step > "$(DS_POSTBUILD_DEP)"

!ELSEIF  "$(CFG)" == "corvale_productiontest - Win32 Debug"

OUTDIR=.\../../../../../../bin/debug/bin
INTDIR=.\../../../../../../objectfiles/debug
# Begin Custom Macros
OutDir=.\../../../../../../bin/debug/bin
# End Custom Macros

ALL : "$(OUTDIR)\corvale_productiontest.exe" "$(OUTDIR)\corvale_productiontest.bsc"


CLEAN :
	-@erase "$(INTDIR)\corvale_productiontest.obj"
	-@erase "$(INTDIR)\corvale_productiontest.sbr"
	-@erase "$(INTDIR)\vc60.idb"
	-@erase "$(INTDIR)\vc60.pdb"
	-@erase "$(OUTDIR)\corvale_productiontest.bsc"
	-@erase "$(OUTDIR)\corvale_productiontest.exe"
	-@erase "$(OUTDIR)\corvale_productiontest.ilk"
	-@erase "$(OUTDIR)\corvale_productiontest.pdb"

"$(OUTDIR)" :
    if not exist "$(OUTDIR)/$(NULL)" mkdir "$(OUTDIR)"

"$(INTDIR)" :
    if not exist "$(INTDIR)/$(NULL)" mkdir "$(INTDIR)"

CPP_PROJ=/nologo /MDd /W3 /Gm /GX /ZI /Od /I "../../../../../../" /D "WIN32" /D "_DEBUG" /D "_CONSOLE" /D "_MBCS" /D "_AFXDLL" /FR"$(INTDIR)\\" /Fo"$(INTDIR)\\" /Fd"$(INTDIR)\\" /FD /GZ /c 
BSC32=bscmake.exe
BSC32_FLAGS=/nologo /o"$(OUTDIR)\corvale_productiontest.bsc" 
BSC32_SBRS= \
	"$(INTDIR)\corvale_productiontest.sbr"

"$(OUTDIR)\corvale_productiontest.bsc" : "$(OUTDIR)" $(BSC32_SBRS)
    $(BSC32) @<<
  $(BSC32_FLAGS) $(BSC32_SBRS)
<<

LINK32=link.exe
LINK32_FLAGS=/nologo /subsystem:console /incremental:yes /pdb:"$(OUTDIR)\corvale_productiontest.pdb" /debug /machine:I386 /out:"$(OUTDIR)\corvale_productiontest.exe" /pdbtype:sept 
LINK32_OBJS= \
	"$(INTDIR)\corvale_productiontest.obj"

"$(OUTDIR)\corvale_productiontest.exe" : "$(OUTDIR)" $(DEF_FILE) $(LINK32_OBJS)
    $(LINK32) @<<
  $(LINK32_FLAGS) $(LINK32_OBJS)
<<

SOURCE="$(InputPath)"
DS_POSTBUILD_DEP=$(INTDIR)\postbld.dep

ALL : $(DS_POSTBUILD_DEP)

# Begin Custom Macros
OutDir=.\../../../../../../bin/debug/bin
# End Custom Macros

$(DS_POSTBUILD_DEP) : "$(OUTDIR)\corvale_productiontest.exe" "$(OUTDIR)\corvale_productiontest.bsc"
   call ..\..\bin\debug\bin\template.bat
	echo Helper for Post-build step > "$(DS_POSTBUILD_DEP)"

!ENDIF 

.c{$(INTDIR)}.obj::
   $(CPP) @<<
   $(CPP_PROJ) $< 
<<

.cpp{$(INTDIR)}.obj::
   $(CPP) @<<
   $(CPP_PROJ) $< 
<<

.cxx{$(INTDIR)}.obj::
   $(CPP) @<<
   $(CPP_PROJ) $< 
<<

.c{$(INTDIR)}.sbr::
   $(CPP) @<<
   $(CPP_PROJ) $<
<<

.cpp{$(INTDIR)}.sbr::
   $(CPP) @<<
   $(CPP_PROJ) $<
<<

.cxx{$(INTDIR)}.sbr::
   $(CPP) @<<
   $(CPP_PROJ) $< 
<<


!IF "$(NO_EXTERNAL_DEPS)" != "1"
!IF EXISTS("corvale_productiontest.dep")
!INCLUDE "corvale_productiontest.dep"
!ELSE 
!MESSAGE Warning: cannot find "corvale_productiontest.dep"
!ENDIF 
!ENDIF 


!IF "$(CFG)" == "corvale_productiontest - Win32 Release" || "$(CFG)" == "corvale_productiontest - Win32 Debug"
SOURCE=.\corvale_productiontest.cpp

!IF  "$(CFG)" == "corvale_productiontest - Win32 Release"


"$(INTDIR)\corvale_productiontest.obj" : $(SOURCE) "$(INTDIR)"


!ELSEIF  "$(CFG)" == "corvale_productiontest - Win32 Debug"


"$(INTDIR)\corvale_productiontest.obj"	"$(INTDIR)\corvale_productiontest.sbr" : $(SOURCE) "$(INTDIR)"


!ENDIF 


!ENDIF 


