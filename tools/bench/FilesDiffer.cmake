# The benchmark must fail when the plug-in's file differs from the minimal exporter's. A copy of
# the benchmark runs from a folder whose UserId.Sys names another database than the one the
# benchmark builds; the plug-in takes the settings beside the program first, so it exports that
# database's rows.
#   cmake -DBENCH=<export_bench> -DWORK=<folder> -P FilesDiffer.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${BENCH} DESTINATION ${WORK})
get_filename_component(bench_name ${BENCH} NAME)
set(bench ${WORK}/${bench_name})

execute_process(COMMAND ${bench} --invoices 50 --per-invoice 3 --runs 1 --dir ${WORK}/other
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The run that builds the other database failed (${result})")
endif()
file(WRITE ${WORK}/UserId.Sys
     "[Database]\nDriver=sqlite\nServerName=(local)\nDatabaseName=${WORK}/other/50/Demo/Demo.db\n")

execute_process(COMMAND ${bench} --invoices 60 --per-invoice 3 --runs 1 --dir ${WORK}/run
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
if(NOT result EQUAL 1 OR NOT output MATCHES "files differ")
  message(FATAL_ERROR "Files of different rows passed (exit ${result}):\n${output}")
endif()
