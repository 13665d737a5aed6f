# Installs the pinned reference scheduler into the build folder (npm ci checks each package against
# the lock file's checksum and runs no install scripts) and writes what it makes of the review
# sequences to reference.tsv there.
# cmake -DNPM=... -DNODE=... -DDIR=<build folder with package.json, package-lock.json, reference.mjs> -P setup.cmake
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --ignore-scripts WORKING_DIRECTORY ${DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm ci failed (${status})")
endif()
execute_process(COMMAND ${NODE} reference.mjs WORKING_DIRECTORY ${DIR} OUTPUT_FILE ${DIR}/reference.tsv
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "node reference.mjs failed (${status})")
endif()
