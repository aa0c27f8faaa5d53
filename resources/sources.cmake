list(APPEND HX_RESOURCES resources/resources.qrc)
