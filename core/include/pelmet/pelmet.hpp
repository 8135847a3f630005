// Everything a C++ user of Pelmet needs.
#pragma once

#include "pelmet/code_page.hpp"
#include "pelmet/collection.hpp"
#include "pelmet/element_kind.hpp"
#include "pelmet/error.hpp"
#include "pelmet/form_block.hpp"
#include "pelmet/html_form.hpp"
#include "pelmet/html_form_element.hpp"
#include "pelmet/http_control.hpp"
#include "pelmet/http_request.hpp"
#include "pelmet/object.hpp"
#include "pelmet/opt_val.hpp"
#include "pelmet/text.hpp"
