# The JDK, found once for the whole build: jni.h for the phone's library
# (src/platform/android) and platform_tests, libjvm, javac and java for
# jni_tests. It is a test package (scripts/setup --test); without it the
# phone's library and the JNI tests are left out.
#
# Sets POCKET_HAVE_JNI (jni.h found), POCKET_JNI_INCLUDE_DIRS,
# POCKET_HAVE_JVM (libjvm, javac and java of that same JDK found),
# POCKET_JVM_LIBRARY, POCKET_JAVAC and POCKET_JAVA.

# Debian's JDK is found without JAVA_HOME too.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64/include/jni.h)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(JNI QUIET)
set(POCKET_HAVE_JNI ${JNI_FOUND})
set(POCKET_JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIRS})
set(POCKET_HAVE_JVM OFF)
if(JNI_FOUND AND JAVA_JVM_LIBRARY)
  # javac and java of the JDK whose libjvm and jni.h are used.
  get_filename_component(jdk_root ${JAVA_INCLUDE_PATH} DIRECTORY)
  find_program(POCKET_JAVAC javac HINTS ${jdk_root}/bin NO_DEFAULT_PATH)
  find_program(POCKET_JAVA java HINTS ${jdk_root}/bin NO_DEFAULT_PATH)
  if(NOT POCKET_JAVAC OR NOT POCKET_JAVA)
    find_package(Java COMPONENTS Development Runtime QUIET)
    set(POCKET_JAVAC ${Java_JAVAC_EXECUTABLE})
    set(POCKET_JAVA ${Java_JAVA_EXECUTABLE})
  endif()
  if(POCKET_JAVAC AND POCKET_JAVA)
    set(POCKET_HAVE_JVM ON)
    set(POCKET_JVM_LIBRARY ${JAVA_JVM_LIBRARY})
  endif()
endif()
if(NOT POCKET_HAVE_JNI)
  message(STATUS "No JDK found (scripts/setup --test installs it): no phone library, no JNI tests")
endif()
