# The binding's tests load the real libRastol.so from the build's program folder, and a stand-in
# that lacks all operations but one.
if(TARGET tst_claZQRastol)
  add_library(RastolPartialStub SHARED ${CMAKE_CURRENT_LIST_DIR}/RastolPartialStub.cpp)
  set_target_properties(RastolPartialStub PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/stubs AUTOMOC OFF CXX_VISIBILITY_PRESET hidden)
  add_dependencies(tst_claZQRastol Rastol RastolPartialStub)
  target_compile_definitions(tst_claZQRastol PRIVATE
    RASTOL_PARTIAL_STUB="$<TARGET_FILE:RastolPartialStub>")
endif()
