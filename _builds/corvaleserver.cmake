# The generated corvale target server (serverapplication_vx.cpp with the
# server class classCorvale), built twice:
#  - corvale_serverapplication_vx_sim: as generated, in simulation mode (the
#    server object on a zeroed memory block);
#  - corvale_serverapplication_vx_board: the project as its user completes it
#    (completion/completecorvale.cmake applied to copies of the server class),
#    on the simulated board that the VxWorks stand-in brings up before main.
# Each program holds the kernel stand-ins and the library whole and exports
# them, so the object modules it loads resolve against it.
set(CORVALE_SERVER_SOURCE
  ${CMAKE_CURRENT_SOURCE_DIR}/server/corvale/serverapplications/serverapplication/serverapplication_vx.cpp)
set(CORVALE_CLASS_SOURCE ${PROJECT_SOURCE_DIR}/libraries/server/classcorvale.cpp)
set(CORVALE_CLASS_HEADER ${PROJECT_SOURCE_DIR}/include/server/classcorvale.h)

if(TARGET quelixiiengine_device AND TARGET vxsimboard AND EXISTS ${CORVALE_SERVER_SOURCE}
   AND EXISTS ${CORVALE_CLASS_SOURCE})
  # Warnings the generated text leaves open: unused locals and parameters, the
  # {0} initialisers, task entries cast to FUNCPTR, the server object deleted
  # through its own non-virtual destructor.
  set(CORVALE_GENERATED_OPTIONS ${QUELIXIIENGINE_GENERATED_OPTIONS} -Wno-unused-variable
      -Wno-missing-field-initializers -Wno-cast-function-type -Wno-delete-non-virtual-dtor
      -Wno-maybe-uninitialized)
  function(corvale_server target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS;INCLUDES;LIBS" ${ARGN})
    add_executable(${target} ${CORVALE_SERVER_SOURCE} ${ARG_SOURCES})
    if(ARG_INCLUDES)
      target_include_directories(${target} BEFORE PRIVATE ${ARG_INCLUDES})
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    target_compile_options(${target} PRIVATE ${CORVALE_GENERATED_OPTIONS})
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} quelixiiengine_device
      -Wl,--whole-archive $<TARGET_FILE:tavserver> $<TARGET_FILE:tavcommon>
      $<TARGET_FILE:vxworks> $<TARGET_FILE:board> -Wl,--no-whole-archive
      tavserver vxworks board m)
  endfunction()

  corvale_server(corvale_serverapplication_vx_sim SOURCES ${CORVALE_CLASS_SOURCE}
    DEFINITIONS ATTRclassCorvaleSIMULATIONMODE)

  # The completed project: the user's edits applied to copies of the class.
  set(completed ${CMAKE_CURRENT_BINARY_DIR}/corvalecompleted)
  set(completion ${CMAKE_CURRENT_SOURCE_DIR}/server/corvale/completion)
  add_custom_command(
    OUTPUT ${completed}/include/server/classcorvale.h ${completed}/libraries/server/classcorvale.cpp
    COMMAND ${CMAKE_COMMAND} -DSOURCE_HEADER=${CORVALE_CLASS_HEADER} -DSOURCE_CLASS=${CORVALE_CLASS_SOURCE}
            -DCOMPLETION=${completion} -DOUTPUT=${completed} -P ${completion}/completecorvale.cmake
    DEPENDS ${CORVALE_CLASS_HEADER} ${CORVALE_CLASS_SOURCE} ${completion}/completecorvale.cmake
            ${completion}/configureengine.inc
    COMMENT "Completing the corvale server class for the simulated board")
  corvale_server(corvale_serverapplication_vx_board SOURCES ${completed}/libraries/server/classcorvale.cpp
    DEFINITIONS _VXWORKSPLATFORM_ INCLUDES ${completed} LIBS vxsimboard)
  # The same program where no board is plugged in: PCI finds nothing.
  corvale_server(corvale_serverapplication_vx_noboard SOURCES ${completed}/libraries/server/classcorvale.cpp
    DEFINITIONS _VXWORKSPLATFORM_ INCLUDES ${completed})
endif()

# Benchmarks run the simulation build: linking this target gives them its path.
if(TARGET corvale_serverapplication_vx_sim)
  add_library(corvale_server_executable INTERFACE)
  target_compile_definitions(corvale_server_executable INTERFACE
    CORVALE_SERVER_SIM="$<TARGET_FILE:corvale_serverapplication_vx_sim>")
  add_dependencies(corvale_server_executable corvale_serverapplication_vx_sim)
endif()
